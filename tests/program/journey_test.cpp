#include <signal.h>

#include "app/import/testing/agent_home.h"
#include "app/store/store_paths.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/testing/testing.h"
#include "base/wording.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"
#include "tests/program/testing/sdk_client.h"

namespace tavi {
namespace {

using testing::SizeIs;

constexpr int kDaysOfHistory = 10;
constexpr char kNote[] = "Untangled the migration";
constexpr char kMood[] = "Looked like flow";
constexpr char kSustainIntro[] = "Your week, as five dimensions";
constexpr char kFloatingGrid[] = "Mood grid, from strained to clear and from drained to activated";

// A newcomer's way through the whole product. Each step goes on from where the one before has left the program.
class Journey : public testing::Test {
 protected:
  void startInAnEmptyHome() {
    writeProgramSettings(R"({"mcp_local_port": 0})"_json);
    program.emplace();
  }

  // Today, or what covers it at once: the tour that is due begins within half a second of the window.
  void restart(const char* shown = "Check in now") {
    ASSERT_EQ(program->endWith(SIGTERM), 0);
    ASSERT_TRUE(program.emplace().waitFor(shown));
  }

  void goOn(int from, int to, int steps) {
    for (int step = from; step < to; ++step)
      ASSERT_TRUE(program->waitFor(fmt("Step {} of {}", step, steps)) && program->press("Continue")) << step;
  }

  // Nothing may leave without a switch, so the first step is the consents; the benchmark and the account close it.
  void passTheConsents() {
    ASSERT_TRUE(program->waitFor("Everything is off until you turn it on.") && program->press("Continue"));
  }

  void onboardAndImport() {
    ASSERT_NO_FATAL_FAILURE(passTheConsents());
    for (const char* agent : {"Claude Code", "Codex", "Cursor", "VS Code"}) ASSERT_TRUE(program->waitFor(agent));
    EXPECT_FALSE(folderExists(historyImportDirectory()));
    ASSERT_TRUE(program->press("Continue") && program->waitFor("Your history is here"));
    ASSERT_TRUE(program->waitForPart("40 reconstructed sessions"));
    ASSERT_NO_FATAL_FAILURE(goOn(3, 10, 10));
    ASSERT_TRUE(program->press("Finish"));
    ASSERT_NO_FATAL_FAILURE(watchTheFilm());
  }

  // Onboarding ends in the film of the imported history. Ctrl with an arrow moves it on, the arrow alone does not, and
  // Escape leaves it. It counts as seen from then on. The walk through the days that stand out follows; stopped, it
  // leaves the window.
  void watchTheFilm() {
    constexpr char kIntro[] = "Your AI tools have been keeping a log.";
    ASSERT_TRUE(program->waitForPart(kIntro) && waitForActiveWindow("Korvia Tavi"));
    ASSERT_TRUE(pressKey("Right"));
    EXPECT_FALSE(program->names().join('\n').contains("YOUR RECORD · 2 OF"));
    ASSERT_TRUE(pressKey("ctrl+Right") && program->waitForPart("YOUR RECORD · 2 OF"));
    ASSERT_TRUE(pressKey("Escape") && program->waitFor("Some of it stood out"));
    EXPECT_EQ((*readJsonFile(StorePaths{}.settings()))["import_reveal_seen"], Json(true));
    ASSERT_TRUE(program->press("Don't ask again") && program->waitFor("No check-ins yet today."));
  }

  void onboardWithoutHistory() {
    ASSERT_NO_FATAL_FAILURE(passTheConsents());
    ASSERT_TRUE(program->waitFor("No agent history here yet"));
    ASSERT_NO_FATAL_FAILURE(goOn(2, 9, 9));
    ASSERT_TRUE(program->press("Finish"));
    ASSERT_NO_FATAL_FAILURE(declareWithoutARecord());
  }

  // With no record to tell, two questions take the film's place: when the user would start, and one aim to hold. Both
  // wait for a first reading; the window's first run follows them.
  void declareWithoutARecord() {
    ASSERT_TRUE(program->waitFor("No tool on this Mac kept a log Tavi can read."));
    ASSERT_TRUE(program->press("Half seven to ten") && program->waitFor("2 OF 2"));
    ASSERT_TRUE(program->press("Start earlier") && program->waitFor("Start earlier, HELD") &&
                program->press("Keep this"));
    const Json settings = *readJsonFile(StorePaths{}.settings());
    EXPECT_EQ(settings["no_record_declaration_seen"], Json(true));
    EXPECT_EQ(settings["committed_change"], Json("start_earlier"));
  }

  // Once, after onboarding: the sustain intro on the Dashboard, the rail's tour, the floating check-in, and the offer
  // to launch at login. It covers the window as soon as that has come, so it is what tells that the window has.
  void takeTheTour() {
    ASSERT_TRUE(program->waitFor(kSustainIntro) && program->press("Show me"));
    for (int step = 1; step < 6; ++step)
      ASSERT_TRUE(program->waitFor(fmt("STEP {} OF 6", step)) && program->press("Next")) << step;
    ASSERT_TRUE(program->press("Done") && program->waitFor("Your floating check-in") && program->press("Keep it"));
    ASSERT_TRUE(program->waitFor("Launch at login") && program->press("Don't ask again"));
  }

  void seeTheImportedDays() {
    ASSERT_TRUE(program->press("Timeline"));
    for (const int back : {1, kDaysOfHistory})
      ASSERT_TRUE(program->waitFor(formatDayMonth(today.plusDays(-back)).toLower() + " · Imported history"));
    EXPECT_THAT(program->names().filter(" · Imported history"), SizeIs(kDaysOfHistory));
    ASSERT_TRUE(program->waitFor("4 AI sessions") && program->waitFor("Claude Code, Codex, Cursor, VS Code"));
  }

  void checkIn() {
    ASSERT_TRUE(program->press("Check in now") && program->press("4 of 5: How did the last work block feel?"));
    ASSERT_TRUE(program->click("Mood map, from strained to clear and from drained to activated", {0.8, 0.2}));
    ASSERT_TRUE(program->waitFor(kMood) && waitForActiveWindow("Korvia Tavi"));
    ASSERT_TRUE(program->enter("Note (optional)", kNote) && program->press("Capture"));
  }

  void seeTheCheckIn() {
    ASSERT_TRUE(program->press("Today") && program->waitFor("CHECK-INS") && program->waitFor(kNote));
    ASSERT_TRUE(program->press("Timeline") && program->press("Summary") && program->waitForPart(kNote));
  }

  void pairAnAgent() {
    ASSERT_TRUE(program->press("Connections") && program->press("Agent access") && program->press("Pair an agent"));
    ASSERT_TRUE(program->press("Reflections") && program->press("Pair"));
    ASSERT_TRUE(program->waitFor("Running. Claude Code can read Tavi."));
    token = (*readJsonFile(korviaDirectory() + "/mcp.json"))["connections"].items().at(0).require<QString>("token");
  }

  void letTheAgentRead(std::size_t sessions) {
    const SdkVisit visit = visitWithSdkClient(token, R"({
      "get_recent_checkins": {},
      "get_work_sessions": {"range": {"from": "2020-01-01"}},
      "search_journal": {"query": "migration"}
    })"_json.members());
    ASSERT_EQ(visit.error, "");
    const Json checkIns = visit.results.at("get_recent_checkins").json();
    ASSERT_THAT(checkIns.items(), SizeIs(1));
    EXPECT_MEMBERS(checkIns.items()[0], Json(JsonObject{{"emotion", kMood}, {"grid", R"({"x": 25, "y": 6})"_json}}));
    const Json work = visit.results.at("get_work_sessions").json();
    EXPECT_THAT(work["sessions"].items(), SizeIs(sessions));
    const Json hits = visit.results.at("search_journal").json();
    ASSERT_THAT(hits.items(), SizeIs(1));
    EXPECT_EQ(hits.items()[0]["text"], Json(kNote));
  }

  void seeTheAccessLog() {
    ASSERT_TRUE(program->press("Connections") && program->press("Agent access"));
    for (const char* tool : {"get_recent_checkins", "get_work_sessions", "search_journal"})
      ASSERT_TRUE(program->waitFor(tool));
  }

  void revokeTheAgent() {
    ASSERT_TRUE(program->press("Revoke") && program->press("Revoke access"));
    ASSERT_TRUE(program->waitFor("Running. No agent is paired, so nothing can read Tavi."));
    EXPECT_EQ(visitWithSdkClient(token).code, 401);
  }

  void writeABackup() {
    ASSERT_TRUE(program->press("Settings") && program->press("Back up now"));
    ASSERT_TRUE(program->waitFor(fmt("Saved as {}.", baseName(backup))));
  }

  void restoreTheBackup() {
    ASSERT_TRUE(program->press("Settings") && program->press("Choose a file…"));
    ASSERT_TRUE(waitForActiveWindow("Restore a backup") && typeText(backup) && pressKey("Return"));
    ASSERT_TRUE(program->press("Restore") && program->waitForPart("1 check-in"));
  }

  // Tabs on to the control, as a user without a pointer would.
  bool tabTo(const QString& name) {
    constexpr int kMostStops = 60;
    for (int stop = 0; stop < kMostStops; ++stop) {
      const QStringList here = program->focused();
      if (here.contains(name)) return true;
      if (!pressKey("Tab")) return false;
      (void)waitUntil([&] { return program->focused() != here; }, 2s);
    }
    std::cerr << "No Tab reached " << name.toStdString() << '\n';
    return false;
  }

  bool keyOn(const QString& name, const QString& key = "space") { return tabTo(name) && pressKey(key); }

  const ScratchHome home;
  const ScratchDesktop desktop;
  const Date today = systemClock().today();
  const QString backup = home.path(fmt("Downloads/korvia-backup-{}.json", today.key()));
  std::optional<RunningProgram> program;
  QString token;
};

TEST_F(Journey, FromTheFirstRunToASecondHome) {
  writeSampleHistories(today.plusDays(-1), kDaysOfHistory);
  startInAnEmptyHome();
  ASSERT_NO_FATAL_FAILURE(onboardAndImport());
  // The film covered the window when the tour would have begun, so it waits for the next launch.
  ASSERT_NO_FATAL_FAILURE(restart(kSustainIntro));
  ASSERT_NO_FATAL_FAILURE(takeTheTour());
  ASSERT_NO_FATAL_FAILURE(seeTheImportedDays());
  ASSERT_NO_FATAL_FAILURE(checkIn());
  ASSERT_NO_FATAL_FAILURE(seeTheCheckIn());
  ASSERT_NO_FATAL_FAILURE(pairAnAgent());
  ASSERT_NO_FATAL_FAILURE(letTheAgentRead(4 * kDaysOfHistory));
  ASSERT_NO_FATAL_FAILURE(seeTheAccessLog());

  ASSERT_NO_FATAL_FAILURE(restart());
  ASSERT_NO_FATAL_FAILURE(seeTheImportedDays());
  ASSERT_NO_FATAL_FAILURE(seeTheCheckIn());
  ASSERT_NO_FATAL_FAILURE(seeTheAccessLog());
  ASSERT_NO_FATAL_FAILURE(letTheAgentRead(4 * kDaysOfHistory));
  ASSERT_NO_FATAL_FAILURE(revokeTheAgent());
  ASSERT_NO_FATAL_FAILURE(writeABackup());

  ASSERT_NO_FATAL_FAILURE(restart());
  EXPECT_EQ(visitWithSdkClient(token).code, 401);
  ASSERT_EQ(program->endWith(SIGTERM), 0);
  EXPECT_FALSE(readFile(StorePaths().database())->startsWith("SQLite format 3"));

  const ScratchHome secondHome;
  startInAnEmptyHome();
  ASSERT_NO_FATAL_FAILURE(onboardWithoutHistory());
  ASSERT_NO_FATAL_FAILURE(takeTheTour());
  ASSERT_NO_FATAL_FAILURE(restoreTheBackup());
  ASSERT_NO_FATAL_FAILURE(seeTheCheckIn());

  ASSERT_NO_FATAL_FAILURE(restart());
  ASSERT_NO_FATAL_FAILURE(seeTheCheckIn());
  ASSERT_NO_FATAL_FAILURE(pairAnAgent());
  ASSERT_NO_FATAL_FAILURE(letTheAgentRead(0));
  EXPECT_EQ(program->endWith(SIGTERM), 0);
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

// Keys alone, as someone who cannot use a pointer: each step of onboarding starts on its way on, the sheet's mood map
// takes the arrows, and the desktop's window switcher reaches the floating panel.
TEST_F(Journey, KeysAloneTakeANewcomerThroughOnboardingACheckInAndTheFloatingPanel) {
  writeSampleHistories(today.plusDays(-1), kDaysOfHistory);
  startInAnEmptyHome();
  ASSERT_TRUE(program->waitFor("Everything is off until you turn it on.") && waitForActiveWindow("Korvia Tavi"));
  ASSERT_TRUE(keyOn("Continue"));
  ASSERT_TRUE(program->waitFor("Claude Code") && keyOn("Continue"));
  ASSERT_TRUE(program->waitForPart("40 reconstructed sessions"));
  for (int step = 3; step < 10; ++step) {
    ASSERT_TRUE(program->waitFor(fmt("Step {} of 10", step)) && keyOn("Continue")) << step;
  }
  ASSERT_TRUE(program->waitFor("Step 10 of 10") && keyOn("Finish"));
  // After Finish each thing shown next holds the keys, with no Tab first: the film, the walk, and then Today.
  ASSERT_TRUE(program->waitForPart("Your AI tools have been keeping a log."));
  ASSERT_TRUE(pressKey("ctrl+Right") && program->waitForPart("YOUR RECORD · 2 OF"));
  ASSERT_TRUE(pressKey("Escape") && program->waitFor("Some of it stood out"));
  ASSERT_TRUE(waitUntil([&] { return program->focused() == QStringList{"Stop the walk"}; }) && pressKey("space"));
  ASSERT_TRUE(program->waitFor("No check-ins yet today."));
  ASSERT_TRUE(waitUntil([&] { return program->focused() == QStringList{"Check in now"}; }));

  ASSERT_TRUE(keyOn("Check in now") && program->waitFor("4 of 5: How did the last work block feel?"));
  // The rating is one stop, at 1 while none is chosen; the arrows choose 4.
  ASSERT_TRUE(keyOn("1 of 5: How did the last work block feel?", "Right") && pressKey("Right") && pressKey("Right"));
  ASSERT_TRUE(tabTo("Mood map, from strained to clear and from drained to activated"));
  for (const char* key : {"Right", "Right", "Right", "Up", "Up", "Up"}) ASSERT_TRUE(pressKey(key));
  ASSERT_TRUE(tabTo("Note (optional)") && typeText(kNote));
  ASSERT_TRUE(keyOn("Capture") && program->waitFor("CHECK-INS"));

  ASSERT_TRUE(keyOn("Settings") && keyOn("Floating check-in") && program->waitFor(kFloatingGrid));
  ASSERT_TRUE(pressKey("alt+Tab") && waitForActiveWindow("Floating Check-in"));
  ASSERT_TRUE(tabTo(kFloatingGrid));
  for (const char* key : {"Left", "Down"}) ASSERT_TRUE(pressKey(key));
  ASSERT_TRUE(program->waitFor("› Full check-in") && program->waitFor("Checked in"));
  ASSERT_TRUE(keyOn("Hide the floating check-in"));
  EXPECT_TRUE(waitUntil(
      [] { return (*readJsonFile(StorePaths{}.settings()))["floating_checkin_hud_visible"] == Json(false); }));
}

}  // namespace
}  // namespace tavi
