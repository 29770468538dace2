#include "app/readings/patterns/experiments/changes_tried.h"

#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(ChangesTried, ListsEachTryOnceAndNewestFirst) {
  using enum WorkTargetMetric;
  const DateTime now = "2026-01-20T12:00"_at;
  const auto ago = [&](int days) { return now - elapsedDays(days); };
  const MoveResponse moves[] = {{"close-the-loop-by-eight", eveningSharePercent, 23.4, 12, ago(20), MoveOutcome::kept},
                                {"unknown", commitsPerDay, 2.5, {}, ago(13)},
                                {"unknown", commitsPerDay, 1, {}, ago(14)}};
  const MoveResolution outcomes[] = {{"Twice", ago(20), {}, "You kept it."},
                                     {"Mute chat", ago(14), {}, "You dropped it."}};
  const WorkExperiment history[] = {
      {.metric = sessionMinutesPerDay, .createdAt = ago(30), .before = 100, .after = 130, .completedAt = ago(23)},
      {.createdAt = ago(1)}};

  const auto entries = changeEntries(now, outcomes, moves, history);
  EXPECT_THAT(
      mapped(entries, &ChangeEntry::detail),
      testing::ElementsAre("Commits a day: 2.5 before. You’re trying it now.", "You dropped it.",
                           "Work past 7pm: 23% before, 12% the week after. You kept it.",
                           "Session time a day: 100 min before, 130 min after. You haven’t said how it went yet."));
  EXPECT_EQ(changesHeading(entries, now), "4 tries since 21 Dec 2025, newest first.");
  EXPECT_EQ(changesSummary(entries, 30),
            "In 1 of the 2 with a before and after, your number went the way you were aiming.");
  EXPECT_FALSE(changesSummary(entries, 7));
}

}  // namespace
}  // namespace tavi
