#include <QFile>

#include "base/testing/testing.h"
#include "platform/process_table.h"

namespace tavi::platform {
namespace {

TEST(ProcProcessTable, ReadsAProcessWhoseExecutableWasReplaced) {
  const ScratchFolder proc;
  proc.write("42/cmdline", QByteArrayView("node\0/lib/a b.js\0", 17));
  ASSERT_TRUE(QFile::link("/opt/claude/versions/2.1.0 (deleted)", proc.path("42/exe")));
  const auto table = systemProcessTable(proc.path());
  EXPECT_EQ(table->executablePath(42), "/opt/claude/versions/2.1.0");
  EXPECT_EQ(table->processArguments(42), (QStringList{"node", "/lib/a b.js"}));
  EXPECT_EQ(table->executablePath(43), std::nullopt);
}

}  // namespace
}  // namespace tavi::platform
