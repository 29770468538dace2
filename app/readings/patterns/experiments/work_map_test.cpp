#include "app/readings/patterns/experiments/work_map.h"

#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using enum WorkExperimentStatus;
using testing::ElementsAre;

TEST(WorkMap, TalliesFourWeeksAndHoldsExperimentsQuietWhenAsked) {
  const DateTime now = "2026-06-30T12:00"_at;
  const DateTime edge = now - elapsedDays(28);
  const WorkExperiment history[] = {
      {.remedySlug = "of-its-own", .status = declined, .createdAt = now},
      {.remedySlug = "handoff-before-compaction",
       .status = completed,
       .createdAt = edge,
       .verdict = WorkVerdict::helped},
      {.remedySlug = "handoff-before-compaction", .createdAt = now},
      {.remedySlug = "fresh-session-at-two-hours", .status = expiredUnseen, .createdAt = now},
      {.remedySlug = "of-its-own", .createdAt = edge - 1s}};
  const WorkSelfReport reports[] = {{{}, 4, 2, now}, {{}, 3, 2, edge}, {{}, 1, 1, edge - 1s}};
  WorkMapInputs inputs{.history = history, .selfReports = reports};

  const WorkMap map = buildWorkMap(inputs, now);
  EXPECT_EQ(map.intentions.reason, "no_intentions_declared");
  EXPECT_EQ(map.readings.value->line(), "2 readings · confidence averaged 3.5 of 5 · clarity 2.0 of 5");
  EXPECT_THAT(mapped(*map.keptComingUp.value, &RecurringTrigger::line),
              ElementsAre("Context compaction climbing — 3 times"));
  EXPECT_THAT(mapped(*map.tried.value, &RemedyTally::line),
              ElementsAre("Write a handoff before compaction · offered 2 · tried 1 · you said it helped 1 time",
                          "of-its-own · offered 1 · declined 1"));

  inputs.heldQuiet = true;
  EXPECT_EQ(buildWorkMap(inputs, now).tried.availability, WorkMapAvailability::heldQuiet);
  EXPECT_TRUE(buildWorkMap(inputs, now).readings.value);
}

}  // namespace
}  // namespace tavi
