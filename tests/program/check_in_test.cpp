#include <signal.h>

#include "base/testing/testing.h"
#include "tests/program/testing/running_program.h"

namespace tavi {
namespace {

TEST(CheckingIn, IsOnTodayAtOnceAndSurvivesACrash) {
  const ScratchHome home;
  writeProgramSettings(settingsOfAReturningUser());
  RunningProgram first;
  ASSERT_TRUE(first.press("Check in"));
  ASSERT_TRUE(first.press("5 of 5: How did the last work block feel?"));
  ASSERT_TRUE(first.press("Held"));
  ASSERT_TRUE(first.press("Capture"));
  ASSERT_TRUE(first.waitFor("Rated 5/5"));
  first.endWith(SIGKILL);

  RunningProgram second;
  EXPECT_TRUE(second.waitFor("Rated 5/5"));
}

}  // namespace
}  // namespace tavi
