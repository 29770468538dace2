#include <signal.h>

#include "app/import/testing/agent_home.h"
#include "app/mcp/grants/mcp_agent_grant.h"
#include "app/store/store_paths.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"
#include "tests/program/testing/sdk_client.h"

namespace tavi {
namespace {

constexpr char kMoodMap[] = "Mood map, from strained to clear and from drained to activated";
constexpr char kToken[] = "token-for-signals";
constexpr char kChat[] = "POST /chat/responses";
// Where on the map a day rated 2, 3 or 4 sat.
constexpr QPointF kRatedTwo{0.2, 0.8};
constexpr QPointF kRatedThree{0.5, 0.5};
constexpr QPointF kRatedFour{0.8, 0.2};

// What would read an answer for a past day, which stands at its midnight, as a morning.
const QStringList kHourReadings{"A time-of-day signature", "rating noticeably stronger", "before lunch"};

// The words of `texts` that read an hour.
QStringList hourReadingsIn(const QString& texts) {
  QStringList found;
  for (const QString& reading : kHourReadings)
    if (texts.contains(reading)) found << reading;
  return found;
}

// A year of history imported on the first run, days of it answered from memory in the film and the walk, and one
// check-in after lunch. What reads the hour of a check-in must take it from that one alone.
class RecalledDays : public testing::Test {
 protected:
  void importAYear() {
    writeYearOfClaudeSessions(today.plusDays(-1));
    writeProgramSettings(R"({"mcp_local_port": 0})"_json);
    program.emplace();
    ASSERT_TRUE(program->waitFor("Everything is off until you turn it on.") && program->press("Continue"));
    ASSERT_TRUE(program->waitFor("Claude Code") && program->press("Continue"));
    ASSERT_TRUE(program->waitFor("Your history is here"));
    for (int step = 3; step < 10; ++step)
      ASSERT_TRUE(program->waitFor(fmt("Step {} of 10", step)) && program->press("Continue")) << step;
    // The film opens at its intro, which moves on by itself: on a loaded machine it may have by the time it is read.
    ASSERT_TRUE(program->press("Finish") && program->waitForPart(" OF "));
    ASSERT_TRUE(waitForActiveWindow("Korvia Tavi"));
  }

  // A cell of the map, which answers once the pointer has rested on it.
  bool answer(QPointF cell) { return program->click(kMoodMap, cell); }

  // Near its end the film asks about three days of the record: two are answered and the last is left as a gap.
  void answerInTheFilm() {
    const auto asking = [&] { return program->names().join('\n').contains("from your record. How did"); };
    for (int scene = 0; scene < 30 && !asking(); ++scene) ASSERT_TRUE(pressKey("ctrl+Right"));
    ASSERT_TRUE(program->waitForPart("· 1 OF 3"));
    ASSERT_TRUE(answer(kRatedTwo) && program->waitForPart("· 2 OF 3"));
    ASSERT_TRUE(answer(kRatedThree) && program->waitForPart("· 3 OF 3"));
    ASSERT_TRUE(program->press("I don't remember") && waitUntil([&] { return !asking(); }));
    ASSERT_TRUE(pressKey("Escape") && program->waitFor("Some of it stood out"));
  }

  // The walk offers the other days that stand out; one is answered and the walk stopped.
  void answerInTheWalk() {
    ASSERT_TRUE(program->press("Start the walk") && program->waitForPart(" OF "));
    const QString first = program->names().filter(" OF ").value(0);
    ASSERT_TRUE(answer(kRatedFour));
    ASSERT_TRUE(waitUntil([&] { return !program->names().contains(first); }));
    ASSERT_TRUE(program->press("Stop the walk") && program->waitFor("No check-ins yet today."));
    ASSERT_EQ(program->endWith(SIGTERM), 0);
  }

  // Back at 13:29 with an agent paired and the Coach allowed, and one check-in rated 4 of 5.
  void checkInAfterLunch() {
    const DateTime now = systemClock().now();
    const McpAgentGrant agent{"conn_00000001", "codex", "Codex", kToken, {McpScope::signals}, now - 1h};
    const JsonObject coach{{"grantedAtUtc", now.toUtc()}, {"scopes", JsonArray{"signals:read", "timeline:read"}}};
    const JsonObject returning = settingsOfAReturningUser();
    JsonObject settings = readJsonFile(StorePaths().settings())->members();
    for (const char* key : {"tavi_starting_model", "shell_tour_seen", "launch_at_login_nudge_silenced"})
      settings.set(key, returning[key]);
    settings.set("mcp_local_agent_grants", JsonArray{agent.toJson()})
        .set("consent_cloud_sync_grant", JsonObject{{"grantedAtUtc", now.toUtc()}})
        .set("consent_cloud_coach_grant", coach)
        .set("conversation_intro_seen", true);
    writeProgramSettings(settings);
    backend.answerChat({"Noted."});
    program.emplace(
        RunningProgram::Options{.environment = {{"TAVI_API_BASE_URL", backend.url()}}, .clockAt = today.at(13, 29)});
    ASSERT_TRUE(program->press("Check in") && program->press("4 of 5: How did the last work block feel?"));
    ASSERT_TRUE(program->press("Capture") && program->waitFor("13:29"));
  }

  const ScratchHome home;
  const ScratchDesktop desktop;
  const Date today = systemClock().today();
  FakeBackend backend;
  std::optional<RunningProgram> program;
};

TEST_F(RecalledDays, GiveThePatternsNoHour) {
  ASSERT_NO_FATAL_FAILURE(importAYear());
  ASSERT_NO_FATAL_FAILURE(answerInTheFilm());
  ASSERT_NO_FATAL_FAILURE(answerInTheWalk());
  ASSERT_NO_FATAL_FAILURE(checkInAfterLunch());
  constexpr char kStrongBlocks[] = "Strong focus windows";
  constexpr char kAfternoon[] = "You logged a strong work block in the afternoon.";

  ASSERT_TRUE(program->press("Noticed") && program->waitFor(kStrongBlocks));
  EXPECT_EQ(hourReadingsIn(program->names().join('\n')), QStringList());
  EXPECT_TRUE(program->waitForPart(kAfternoon));

  ASSERT_TRUE(program->press("Dashboard") && program->press("Year") && program->waitFor(kStrongBlocks));
  EXPECT_EQ(hourReadingsIn(program->names().join('\n')), QStringList());
  EXPECT_TRUE(program->waitForPart(kAfternoon));

  const SdkVisit visit = visitWithSdkClient(
      kToken,
      R"({"get_signals": {"range": {"from": "2020-01-01"}}, "get_weekly_synthesis": {}, "get_current_state": {}})"_json
          .members());
  ASSERT_EQ(visit.error, "");
  EXPECT_THAT(visit.results.at("get_signals").text.toStdString(), testing::HasSubstr(kAfternoon));
  for (const auto& [tool, result] : visit.results) EXPECT_EQ(hourReadingsIn(result.text), QStringList()) << tool;

  ASSERT_TRUE(program->press("Conversation") && program->waitFor("Where should this chat run?"));
  ASSERT_TRUE(program->press("Use the Coach") && program->enter("Message", "How was the week?") && pressKey("Return"));
  ASSERT_TRUE(program->waitFor("Noted."));
  const QString pack = backend.last(kChat).json()["metadata"]["localContext"].dump();
  EXPECT_TRUE(pack.contains(kAfternoon)) << pack.toStdString();
  EXPECT_EQ(hourReadingsIn(pack), QStringList());
  EXPECT_EQ(program->endWith(SIGTERM), 0);
}

}  // namespace
}  // namespace tavi
