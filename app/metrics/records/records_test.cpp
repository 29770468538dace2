#include "app/import/testing/history_builder.h"
#include "app/metrics/records/model_tokens.h"
#include "app/metrics/records/project_constellation.h"
#include "app/metrics/records/range_evidence.h"
#include "app/metrics/records/waste_counted.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

const Date kMonday(2025, 3, 3);

struct ProjectMonth {
  const char* project;
  int month;
  int sessions;
  int late = 0;
};

ProjectConstellation constellationOf(std::initializer_list<ProjectMonth> months) {
  std::vector<HistoricalSession> sessions;
  for (const auto& [project, month, count, late] : months) {
    for (int i = 0; i < count; ++i) {
      sessions.push_back({.at = Date(2025, month, 5).at(i < late ? 19 : 9), .projectLabel = project});
    }
  }
  return buildProjectConstellation(sessions);
}

TEST(ProjectConstellation, AnEraSkipsEmptyMonthsButEndsAtOneWithoutALeader) {
  const auto sky = constellationOf({{"a", 1, 2},
                                    {"b", 1, 2},
                                    {"a", 4, 3},
                                    {"a", 5, 1},
                                    {"b", 5, 1},
                                    {"c", 5, 1},
                                    {"d", 5, 1},
                                    {"a", 6, 1},
                                    {" ", 6, 2}});
  EXPECT_THAT(mapped(sky.stars, &ProjectStar::key), ElementsAre("d:a", "d:b", "d:c", "d:d"));
  EXPECT_EQ(sky.ungroupedSessions, 2);
  EXPECT_THAT(sky.eras, ElementsAre(ProjectEra{"a", Date(2025, 1, 1), Date(2025, 4, 1), 5, 7}));
  EXPECT_TRUE(constellationOf({{"a", 1, 1}, {"a", 2, 1}}).eras.empty());
}

TEST(ProjectConstellation, ProjectsWithAsManySessionsKeepTheOrderOfTheirFirstSessionWhateverTheirNames) {
  EXPECT_THAT(mapped(constellationOf({{"b", 1, 2}, {"a", 2, 2}, {"c", 3, 3}}).stars, &ProjectStar::key),
              ElementsAre("d:c", "d:b", "d:a"));
}

TEST(ProjectConstellation, AStandoutNeedsEightSessionsHalfLateAndAGap) {
  EXPECT_EQ(constellationOf({{"a", 1, 10, 7}, {"b", 1, 2, 1}}).eveningStandout,
            (EveningStandout{"a", Date(2025, 1, 1), 7, 10, 1, 2}));
  EXPECT_FALSE(constellationOf({{"a", 1, 7, 7}, {"b", 1, 5}}).eveningStandout);
  EXPECT_FALSE(constellationOf({{"a", 1, 8, 4}, {"b", 1, 3, 1}}).eveningStandout);
  EXPECT_FALSE(constellationOf({{"a", 1, 8, 8}, {"b", 2, 3}}).eveningStandout);
}

TEST(RangeEvidence, SaysWhatTheDaysHeldAndWhatIsNotKnown) {
  const ScopedTimeZone zone("Europe/Berlin");
  const Date autumn(2025, 10, 26);  // 25 hours long.
  const auto history = historyOf({sessionOf({.start = autumn.at(9), .project = "web"}),
                                  sessionOf({.start = autumn.at(23, 45), .project = "api"}),
                                  sessionOf({.start = autumn.at(24), .project = "next"})});
  const auto blind = dayEvidenceForRange(autumn, autumn, {}, *history);
  EXPECT_EQ(evidenceLineText(blind), "api and web and Claude Code.");
  EXPECT_EQ(missingEvidenceSentence(blind), "Your log has no green runs and commits for these days.");

  const std::vector<DemandEvent> events{{"2025-10-25T21:59Z"_at, "verification_pass"},
                                        {"2025-10-25T22:00Z"_at, "commit"}};
  const auto seen = dayEvidenceForRange(autumn, autumn, events, *history);
  EXPECT_EQ(evidenceLineText(seen), "api and web, Claude Code, no green runs and 1 commit.");
  EXPECT_EQ(missingEvidenceSentence(seen), std::nullopt);
}

TEST(WasteCounted, ListsTheLatestWeeksAndNeverCallsTheUncountedZero) {
  std::vector<HistoricalSession> sessions;
  for (int week = -8; week <= 0; ++week) {
    sessions.push_back(sessionOf({.start = kMonday.plusDays(7 * week).at(9), .toolCalls = 4, .failures = 1}));
  }
  auto load = extractionOf("claude_code", sessions);
  const auto counted = [&] { return buildWasteCountedReport(ImportedHistory({load})).counted; };
  EXPECT_EQ(counted().hours[9].failures, 9);
  EXPECT_EQ(weekRowCaption(counted().weeks.at(5)), "Mar 3–9 · 1 failed call · 0 compactions");
  EXPECT_EQ(weeksListedCaption(counted()), "6 weeks listed. There are 3 more before them.");
  EXPECT_EQ(weeksListedCaption({.weeks = counted().weeks, .earlierWeeks = 1}),
            "6 weeks listed. There is 1 more before them.");

  load.schema = 8;
  EXPECT_EQ(weekRowCaption(counted().weeks.at(4)), "Feb 24 – Mar 2 · 0 compactions");
  EXPECT_EQ(wasteCellOf(counted().hours[9], counted().hours[9].failures), WasteCell::notCounted);
  load.compactionHoursCounted = false;
  EXPECT_EQ(counted().silence, WasteCountedSilence::nothingReadable);
  EXPECT_THAT(buildWasteCountedReport(ImportedHistory({load})).storesNotCounting, ElementsAre("claude_code"));
  EXPECT_EQ(buildWasteCountedReport({}).counted.silence, WasteCountedSilence::nothingArrived);
}

TEST(ModelTokens, LabelsClaudeModelsByFamilyAndVersion) {
  for (auto [model, label] : {std::pair{"claude-opus-4-5-20251101", "Opus 4.5"},
                              {"claude-3-5-sonnet", "Sonnet 3.5"},
                              {"Claude Haiku", "Haiku"},
                              {" other-opus-2 ", "other-opus-2"},
                              {"auto", "Auto"}}) {
    EXPECT_EQ(modelFamilyLabel(model), label);
  }
}

TEST(ModelTokens, TotalsWhatWasWrittenOrNew) {
  const std::vector<HistoricalSession> sessions{
      {.projectLabel = "api", .primaryModel = "<Synthetic>", .outputTokens = 500},
      {.primaryModel = "claude-opus-4-5",
       .inputTokens = 345,
       .outputTokens = 10'000,
       .cacheReadTokens = 1'200'000,
       .cacheCreationTokens = 2'000},
      {.primaryModel = "gpt-5", .cacheReadTokens = 7}};
  const auto summary = buildModelTokenSummary(sessions, [](const QString& label) { return label.toUpper(); }).value();
  EXPECT_THAT(mapped(summary.projects, &ProjectTokenRow::project), ElementsAre("No project", "API"));
  EXPECT_THAT(mapped(summary.projects, joinModelNames), ElementsAre("Opus 4.5 12k", "Model not logged 500"));
  EXPECT_EQ(summary.projects[1].shares[0].colorIndex, 1);
  EXPECT_EQ(describeDayTokens(summary),
            "Across 2 sessions the models wrote 11k tokens and took in 2k new. They read "
            "another 1.2M again from cache. 1 other session logged no token counts.");
  EXPECT_EQ(describeDayTokens(buildModelTokenSummary(std::span(sessions).last(1)).value()),
            "No token counts came with this day's 1 session.");
  EXPECT_FALSE(buildModelTokenSummary(std::vector<HistoricalSession>(1)));
}

}  // namespace
}  // namespace tavi
