#include "base/process.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(RunProcess, DrainsMoreThanAPipeHolds) {
  const QByteArray input(1 << 20, 'x');
  const auto output =
      waitFor(runProcess({.program = "sh", .arguments = {"-c", "tee /dev/stderr; exit 3"}, .input = input}));
  ASSERT_TRUE(output);
  EXPECT_EQ(output->exitCode, 3);
  EXPECT_TRUE(output->out == input && output->err == input);
}

TEST(RunProcess, ReportsAMissingProgramAndATimeLimit) {
  EXPECT_EQ(waitFor(runProcess({.program = "no-such-program"})).error().code, ENOENT);
  EXPECT_EQ(waitFor(runProcess({.program = "sleep", .arguments = {"600"}, .timeLimit = 1ms})).error().code, ETIMEDOUT);
}

}  // namespace
}  // namespace tavi
