#include "app/readings/patterns/reveal/asked_days.h"

#include "app/import/testing/history_builder.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

ImportBeat beatOn(ImportBeatKind kind, Date day) { return ImportBeat{.kind = kind, .day = day, .sentence = "A day."}; }

// Thirty days of work up to `last`, each a little busier than the one before.
std::shared_ptr<const ImportedHistory> risingMonth(Date last) {
  std::vector<HistoricalSession> sessions;
  for (int back = 29; back >= 0; --back) {
    const Date day = last.plusDays(-back);
    for (int n = 0; n <= (29 - back) / 6; ++n) {
      sessions.push_back(sessionOf({.start = day.midnight() + 9h + n * 1h, .minutes = 40, .prompts = 4 + 30 - back}));
    }
  }
  return historyOf(sessions);
}

TEST(AskedDays, TakeTheBeatsWithARoleWithinTheSpanThenTopUpWithCalibrationDays) {
  const Date last(2026, 3, 31);
  const auto history = risingMonth(last);
  const DateTime now = last.midnight() + 18h;
  const DayRun window{last.plusDays(-29), last};
  const std::vector<ImportBeat> beats{
      beatOn(ImportBeatKind::peakWeek, last.plusDays(-3)),
      beatOn(ImportBeatKind::heaviestDay, last.plusDays(-60)),  // Before the film's first day.
      beatOn(ImportBeatKind::afterHoursRun, last.plusDays(-4)),
      beatOn(ImportBeatKind::quietestDay, last.plusDays(-20)),
  };
  const std::vector<ImportBeat> asked = buildAskedDays(window, beats, *history, now, {});
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(std::ranges::count(asked, ImportBeatKind::quietestDay, &ImportBeat::kind), 1);
  EXPECT_EQ(std::ranges::count(asked, ImportBeatKind::calibrationDay, &ImportBeat::kind), 2);
  EXPECT_TRUE(std::ranges::is_sorted(asked, {}, &ImportBeat::anchorDate));
  EXPECT_TRUE(std::ranges::all_of(asked, [&](const ImportBeat& beat) { return window.contains(beat.anchorDate()); }));

  // Four beats with a role are all asked, with nothing added.
  std::vector<ImportBeat> four;
  for (int back : {2, 9, 15, 21}) four.push_back(beatOn(ImportBeatKind::typicalDay, last.plusDays(-back)));
  EXPECT_EQ(buildAskedDays(window, four, *history, now, {}), (std::vector{four[3], four[2], four[1], four[0]}));
}

TEST(AskedDays, NeverProposeADayAnsweredBefore) {
  const Date last(2026, 3, 31);
  const auto history = risingMonth(last);
  const DayRun window{last.plusDays(-29), last};
  const std::vector<ImportBeat> first = buildAskedDays(window, {}, *history, last.midnight() + 18h, {});
  ASSERT_FALSE(first.empty());
  std::set<Date> answered;
  for (const ImportBeat& beat : first) answered.insert(beat.anchorDate());
  for (const ImportBeat& again : buildAskedDays(window, {}, *history, last.midnight() + 18h, answered))
    EXPECT_FALSE(answered.contains(again.anchorDate()));
}

TEST(AskedDays, StopTheTopUpAtTheFirstProposalOutsideTheSpan) {
  const Date last(2026, 3, 31);
  const auto history = risingMonth(last);
  // The film's span ends before the month that the calibration days come from.
  const DayRun window{last.plusDays(-120), last.plusDays(-40)};
  const ImportBeat early = beatOn(ImportBeatKind::eraBoundary, last.plusDays(-100));
  EXPECT_THAT(buildAskedDays(window, std::vector{early}, *history, last.midnight() + 18h, {}), ElementsAre(early));
}

TEST(AskedDays, SayWhenTheDaysFirstSessionStartedAndItsLastEnded) {
  const auto session = [](const char* start, const char* end) {
    HistoricalSession made;
    if (*start) made.startedAt = DateTime::parse(start).value();
    made.at = DateTime::parse(end).value();
    return made;
  };
  const Date day(2026, 3, 5);
  const std::vector<std::pair<std::vector<HistoricalSession>, std::optional<QString>>> cases{
      {{session("2026-03-05T09:05", "2026-03-05T12:30"), session("2026-03-05T14:00", "2026-03-05T17:45")},
       "The first session started at 09:05 and the last ended at 17:45."},
      {{session("2026-03-05T09:05", "2026-03-05T09:05")}, "The last session ended at 09:05."},
      {{session("", "2026-03-05T00:10")}, "The last session ended at 00:10."},
      {{session("2026-03-05T23:30", "2026-03-06T00:40")}, "The first session started at 23:30."},
      {{session("2026-03-04T10:00", "2026-03-04T11:00")}, std::nullopt},
  };
  for (const auto& [sessions, sentence] : cases) EXPECT_EQ(askedDayTimes(day, sessions), sentence);
}

TEST(AskedDays, HeadTheDayWithItsRoleItsCountsAndItsProjects) {
  const Date day(2026, 3, 5);
  const std::vector<HistoricalSession> sessions{
      sessionOf({.start = day.midnight() + 9h, .minutes = 60, .prompts = 30, .project = "ledger-api"}),
      sessionOf({.start = day.midnight() + 14h, .minutes = 60, .prompts = 10, .project = "storefront"}),
  };
  const std::vector<BusyDayPoint> busy{{.date = day, .prompts = 40, .sessions = 2, .projects = 2}};
  const ProjectConstellation names = buildProjectConstellation(sessions);
  const ImportBeat heaviest = beatOn(ImportBeatKind::heaviestDay, day);

  const AskedDayHeader named = buildAskedDayHeader(heaviest, sessions, busy, &names);
  EXPECT_EQ(named.label, "5 Mar 2026 · your heaviest day");
  EXPECT_EQ(named.summary,
            "40 prompts across 2 sessions, mostly in ledger-api. The first session started at 09:00 and the last "
            "ended at 15:00.");
  EXPECT_EQ(named.note, "Your answer is saved as a check-in on that day, marked as remembered later.");
  // With the names hidden, the projects are only counted.
  EXPECT_TRUE(buildAskedDayHeader(heaviest, sessions, busy, nullptr)
                  .summary.startsWith("40 prompts across 2 "
                                      "sessions, in two projects."));
  // A day that the model does not know keeps the beat's own sentence.
  EXPECT_EQ(buildAskedDayHeader(heaviest, sessions, {}, &names).summary, "A day.");
  EXPECT_EQ(buildAskedDayHeader(beatOn(ImportBeatKind::peakWeek, day), sessions, {}, &names).label, "5 Mar 2026");
}

TEST(ProjectPhrase, NamesTheLeaderOrCountsTheProjects) {
  const Date day(2026, 3, 5);
  const auto spread = [&](std::vector<std::pair<const char*, int>> prompts) {
    std::vector<HistoricalSession> sessions;
    for (const auto& [project, count] : prompts) {
      sessions.push_back(sessionOf({.start = day.midnight() + 10h,
                                    .prompts = count,
                                    .project = *project ? std::optional<QString>(project) : std::nullopt}));
    }
    return sessions;
  };
  const std::vector<std::tuple<std::vector<std::pair<const char*, int>>, bool, QString>> cases{
      {{{"", 5}, {"", 3}}, true, ""},
      {{{"api", 5}}, false, ""},
      {{{"api", 5}}, true, ", in api"},
      {{{"api", 6}, {"web", 4}}, true, ", mostly in api"},
      {{{"api", 6}, {"web", 4}}, false, ", in two projects"},
      {{{"api", 5}, {"web", 5}}, true, ", in two projects"},
      {{{"api", 4}, {"web", 3}, {"cli", 3}}, true, ", in three projects"},
      {{{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}, {"f", 1}, {"g", 1}, {"h", 1}, {"i", 1}, {"j", 1}},
       true,
       ", in 10 projects"},
  };
  for (const auto& [prompts, named, phrase] : cases) {
    const std::vector<HistoricalSession> sessions = spread(prompts);
    const ProjectConstellation names = buildProjectConstellation(sessions);
    EXPECT_EQ(projectPhrase(day, sessions, named ? &names : nullptr), phrase);
  }

  // A session across midnight counts only its entry for the day.
  const std::vector<HistoricalSession> late{
      sessionOf({.start = day.midnight() + 23h, .minutes = 120, .prompts = 20, .project = "api"}),
      sessionOf({.start = day.midnight() + 24h + 9h, .minutes = 60, .prompts = 15, .project = "web"}),
  };
  const ProjectConstellation names = buildProjectConstellation(late);
  EXPECT_EQ(projectPhrase(day.plusDays(1), late, &names), ", mostly in web");
}

}  // namespace
}  // namespace tavi
