#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

constexpr char kChat[] = "POST /chat/responses";

// The coach's pane in the real program, typed into with real keys.
class Coaching : public testing::Test {
 protected:
  void start(const Json& settings, const RunningProgram::Options& options = {}) {
    writeProgramSettings(settingsOfAReturningUser().merge(settings.members()));
    ASSERT_TRUE(program.emplace(options).waitUntilUp());
  }

  const ScratchHome home;
  const ScratchDesktop desktop;
  std::optional<RunningProgram> program;
};

TEST_F(Coaching, TheIntroductionRepeatsUntilStartTalkingAndEnterSendsToTheCoach) {
  FakeBackend backend;
  backend.answerChat({"Tell me ", "more."});
  ASSERT_NO_FATAL_FAILURE(start(JsonObject(), {.environment = {{"TAVI_API_BASE_URL", backend.url()}}}));
  ASSERT_TRUE(program->press("Conversation") && program->waitFor("Talk to your data"));
  ASSERT_TRUE(pressKey("Escape"));
  ASSERT_TRUE(program->press("Today") && program->press("Conversation"));
  ASSERT_TRUE(program->waitFor("Talk to your data") && program->press("Start talking"));

  // No model file is in place, so where the chat runs comes first.
  ASSERT_TRUE(program->waitFor("Where should this chat run?") && program->press("Use the Coach"));
  ASSERT_TRUE(program->enter("Message", "Rough day"));
  ASSERT_TRUE(pressKey("shift+Return") && typeText("really") && pressKey("Return"));
  ASSERT_TRUE(program->waitFor("Tell me more.") && program->waitFor("Cloud"));
  ASSERT_EQ(backend.count(kChat), 1);
  EXPECT_EQ(backend.last(kChat).json()["messages"],
            Json(JsonArray{JsonObject{{"role", "user"}, {"content", "Rough day\nreally"}}}));

  ASSERT_TRUE(program->press("Timeline") && program->press("Conversation"));
  EXPECT_TRUE(program->waitFor("Your last conversation is kept on this Mac, on your Timeline."));
  EXPECT_FALSE(program->names().contains("Talk to your data"));
}

TEST_F(Coaching, WithNoBackendAndNoModelAMessageWaitsInTheComposer) {
  ASSERT_NO_FATAL_FAILURE(start(JsonObject{{"conversation_intro_seen", true}}));
  ASSERT_TRUE(program->press("Conversation") && program->waitFor("Where should this chat run?"));
  ASSERT_TRUE(program->enter("Message", "Hello there") && pressKey("Return"));
  EXPECT_TRUE(program->waitFor("Choose where this chat runs first: on this Mac, or the Coach in the cloud."));
  EXPECT_TRUE(program->waitFor("Download on-device model"));
}

}  // namespace
}  // namespace tavi
