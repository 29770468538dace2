#include "base/files.h"
#include "base/paths.h"
#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

constexpr char kChat[] = "POST /chat/responses";
constexpr char kMoodMap[] = "Mood map, from strained to clear and from drained to activated";
constexpr const char* kRail[] = {"Today",   "Dashboard",   "Noticed",  "Conversation", "Timeline",
                                 "Context", "Connections", "Settings", "Profile"};

// The program in the smallest window it allows, worked with keys alone and heard as a screen reader hears it: each
// step names the control that has the keyboard.
class KeysAlone : public testing::Test {
 protected:
  void SetUp() override {
    writeProgramSettings(settingsOfAReturningUser());
    ASSERT_TRUE(writeFileAtomically(homeDirectory() + "/window_frames.json",
                                    Json(JsonObject{{"KorviaTaviMainWindow", std::vector{40, 30, 880, 600}}}).dump()));
    backend.answerChat({"Tell me ", "more."});
    ASSERT_TRUE(
        program.emplace(RunningProgram::Options{.environment = {{"TAVI_API_BASE_URL", backend.url()}}}).waitUntilUp());
    ASSERT_TRUE(program->waitFor("Check in now") && waitForActiveWindow("Korvia Tavi"));
  }

  bool focusIs(const QString& name) {
    return waitUntil([&] { return program->focused() == QStringList{name}; }, 5s);
  }

  // Tab until the control of that name has the keyboard.
  bool tabTo(const QString& name) {
    constexpr int kMostStops = 60;
    for (int stop = 0; stop < kMostStops; ++stop) {
      const QStringList here = program->focused();
      if (here == QStringList{name}) return true;
      if (!pressKey("Tab")) return false;
      (void)waitUntil([&] { return program->focused() != here; }, 2s);
    }
    std::cerr << "No Tab reached " << name.toStdString() << ", the keyboard is at "
              << program->focused().join(", ").toStdString() << '\n';
    return false;
  }

  bool keyOn(const QString& name, const QString& key = "space") { return tabTo(name) && pressKey(key); }

  const ScratchHome home;
  const ScratchDesktop desktop;
  FakeBackend backend;
  std::optional<RunningProgram> program;
};

TEST_F(KeysAlone, CheckInAskTheCoachAndReachEveryPane) {
  // The sheet opens on its first question.
  ASSERT_TRUE(keyOn("Check in now") && focusIs("1 of 5: How did the last work block feel?"));
  for (int step = 0; step < 4; ++step) ASSERT_TRUE(pressKey("Right"));
  ASSERT_TRUE(program->waitUntilChecked("5 of 5: How did the last work block feel?"));
  ASSERT_TRUE(tabTo(kMoodMap));
  for (const char* key : {"Right", "Right", "Right", "Up", "Up", "Up"}) ASSERT_TRUE(pressKey(key));
  ASSERT_TRUE(program->waitFor("Activated"));
  ASSERT_TRUE(keyOn("Held") && program->waitUntilChecked("Held"));
  ASSERT_TRUE(keyOn("Capture"));
  ASSERT_TRUE(waitUntil([&] { return !program->names().contains("Capture"); }));

  // Where the chat runs is chosen first. This is the step to change when the panel offers another choice.
  ASSERT_TRUE(keyOn("Conversation") && program->waitFor("Talk to your data") && keyOn("Start talking"));
  ASSERT_TRUE(program->waitFor("Where should this chat run?") && keyOn("Use the Coach"));
  ASSERT_TRUE(tabTo("Message") && typeText("How did today go?") && pressKey("Return"));
  // With a check-in to go on, the Coach asks before a summary of it goes too.
  ASSERT_TRUE(program->waitFor("Share a summary with the Coach?") && keyOn("Send without summary"));
  ASSERT_TRUE(program->waitFor("Tell me more."));
  EXPECT_EQ(backend.last(kChat).json()["messages"],
            Json(JsonArray{JsonObject{{"role", "user"}, {"content", "How did today go?"}}}));

  // Every entry of the rail stands in the window, and the one chosen is lit.
  const std::optional<QRect> window = windowFrame("korvia");
  ASSERT_TRUE(window);
  for (const char* entry : kRail) {
    ASSERT_TRUE(tabTo(entry));
    const std::optional<QRect> place = program->placeOf(entry);
    ASSERT_TRUE(place);
    EXPECT_TRUE(window->contains(*place)) << entry;
    ASSERT_TRUE(pressKey("space") && program->waitUntilChecked(entry)) << entry;
  }
  saveScreen("program-keys-profile-880", window);
}

// A screen reader's own editing puts a question in the composer, and Enter sends what it left there.
TEST_F(KeysAlone, AScreenReaderEditsTheComposer) {
  ASSERT_TRUE(keyOn("Conversation") && program->waitFor("Talk to your data") && keyOn("Start talking"));
  ASSERT_TRUE(program->waitFor("Where should this chat run?") && keyOn("Use the Coach"));
  ASSERT_TRUE(program->setText("Message", "How did go?"));
  ASSERT_TRUE(program->insertText("Message", 8, "today "));
  ASSERT_TRUE(tabTo("Message") && pressKey("Return") && program->waitFor("Tell me more."));
  EXPECT_EQ(backend.last(kChat).json()["messages"],
            Json(JsonArray{JsonObject{{"role", "user"}, {"content", "How did today go?"}}}));
}

}  // namespace
}  // namespace tavi
