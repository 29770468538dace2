#include "app/metrics/dayfacts/day_activity.h"
#include "app/metrics/dayfacts/day_narrative.h"
#include "app/metrics/dayfacts/line_association.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

const Date kDay(2025, 3, 3);

DayFactsSession session(std::optional<QString> repository, int hour, int length) {
  return {.start = kDay.at(hour), .end = kDay.at(hour, length), .repository = std::move(repository)};
}

DayFacts busyDay() {
  return {
      .day = kDay,
      .sessions = {session("api", 9, 90), session("api", 10, 60), session("api-server", 12, 20), session({}, 13, 10)},
      .commits = {{kDay.at(9, 30), "api", "main", "One", true}, {kDay.at(11, 2), "api", "main", "Two"}},
      .runs = {{kDay.at(14, 5), true}}};
}

TEST(DayFacts, SurviveTheirStoredFormOrAreRefusedWhole) {
  DayFacts facts = busyDay();
  facts.sessions[0].agentTime = 90s;
  facts.sessions[0].activeTime = 0s;
  facts.own = {{"api", 5min}};
  EXPECT_EQ(facts.toJson().as<DayFacts>(), facts);
  EXPECT_EQ(facts.toJson()["sessions"].items()[0].dumpText(),
            R"({"s":"2025-03-03T09:00:00.000","e":"2025-03-03T10:30:00.000","a":"other","r":"api","ar":90,"ac":0})");
  for (const Json& broken : {R"({"day": "2025-03-03", "commits": [{"t": "2025-03-03", "r": "api"}]})"_json,
                             R"({"day": "2025-03-03", "retro": true})"_json, R"([])"_json}) {
    EXPECT_FALSE(broken.as<DayFacts>());
  }
}

TEST(DayNarrative, TellsOfTheLeadingRepository) {
  const std::pair<DayFacts, QString> cases[] = {
      {{}, "Nothing was recorded this day."},
      {busyDay(),
       "Most of the day was in api on main: 2 commits over 2 sessions, 1 pushed and a green verification run at "
       "14:05. The rest was in 2 other repositories."},
      {{.sessions = {session("web", 9, 30), session("api", 10, 30)}},
       "The day was spread over 2 repositories, most in api: 1 session, no commits."},
      {{.sessions = {session({}, 9, 30)}}, "Most of the day was outside a repository: 1 session, no commits."},
      {{.runs = {{kDay.at(16, 45), true}, {kDay.at(9), true}, {kDay.at(8), false}}},
       "2 green verification runs, the last at 16:45 and a verification run that failed at 8:00."}};
  for (const auto& [facts, narrative] : cases) EXPECT_EQ(describeDay(facts), narrative);

  EXPECT_EQ(shortDaySummary(busyDay()),
            "2 commits across 3 repositories, 1 pushed. A green verification run at 14:05.");
  EXPECT_EQ(shortDaySummary({.sessions = {session("api", 9, 5), session({}, 9, 5)}}), "2 sessions in api.");
  EXPECT_EQ(shortDaySummary({.sessions = {session("api", 9, 5)}}), std::nullopt);
}

TEST(DayActivity, PlacesLinesAndCountsOverlapOnce) {
  EXPECT_THAT(mapped(dayActivityLines(busyDay()), &DayActivityLine::text),
              ElementsAre("api. 2 commits over 2 sessions, 1 pushed.", "api-server. 1 session.",
                          "1 session outside a repository.", "Verification run, green."));
  EXPECT_EQ(sinceLine(busyDay(), DayAssociation{"api"}, kDay.at(12), kDay.at(9, 15)),
            "api · 1h 45m since 9:15 · 2 sessions · last commit 11:02");
  EXPECT_EQ(sinceLine({.sessions = {session("api", 9, 5)}}, {}, kDay.at(12), kDay.at(10)), std::nullopt);
}

TEST(LineAssociation, PrefersANameThenTheBusiestRepository) {
  using enum LineAssociationSource;
  const std::pair<QString, DayAssociation> cases[] = {{"Ship API-Server today", {"api-server", {}, named}},
                                                      {"Finish the api.", {"api", "main", named}},
                                                      {"Get main green", {"api", "main", named}},
                                                      {"release.api", {"api-server", {}, mostSessions}}};
  for (const auto& [line, expected] : cases)
    EXPECT_EQ(inferLineAssociation(busyDay(), line, kDay.at(12)), expected) << line;
  EXPECT_EQ(inferLineAssociation(busyDay(), "Rest", kDay.at(13)), std::nullopt);
}

}  // namespace
}  // namespace tavi
