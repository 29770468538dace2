#include "app/readings/load/sustain/sustain_axes.h"

#include "app/model/testing/check_in_builder.h"
#include "app/readings/load/sustain/sustain_note.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const DateTime kNow = "2025-06-30T12:00"_at;

std::vector<CheckIn> checkInsAgo(Duration ago, std::size_t count = 3) {
  return {count, checkInAt(kNow - ago).rated(5).clarity(4).held(true)};
}

TEST(SustainAxes, TheBaselineIsThePeriodsBeforeOrElseTheStartOfThisOne) {
  const auto weekOf = [](const std::vector<CheckIn>& checkIns) { return computeSustainAxes(checkIns, {}, kNow, {}); };
  const auto earlier = weekOf(checkInsAgo(elapsedDays(35)));
  EXPECT_EQ(earlier.baselineSource, SustainBaselineSource::previousPeriod);
  EXPECT_EQ(earlier[SustainAxis::workClarity].baseline, 0.75);
  EXPECT_EQ(earlier.liveAxisCount(), 0);

  const auto early = weekOf(checkInsAgo(elapsedDays(7) - 55h));
  EXPECT_EQ(early.baselineSource, SustainBaselineSource::periodStart);
  EXPECT_EQ(early.liveAxisCount(), 3);
  EXPECT_FALSE(weekOf(checkInsAgo(elapsedDays(7) - 56h)).hasBaseline());
  EXPECT_EQ(weekOf(checkInsAgo(1h, 2)).liveAxisCount(), 1);
}

TEST(SustainAxes, BalanceReadsOnlyWatchedBuckets) {
  std::vector<DemandBucket> buckets{{.retryStormCount = 9}};
  EXPECT_FALSE(cognitiveBalanceReading(buckets));
  buckets.push_back({.retryStormCount = 6, .failureModeCollectionLive = true});
  EXPECT_EQ(cognitiveBalanceReading(buckets), 0.5);
  buckets.back().contextWindowPeakPct = 85;
  buckets.back().agentLoopDepthMax = 10;
  EXPECT_EQ(cognitiveBalanceReading(buckets), 0.25);
}

TEST(SustainAxes, TheQuarterIsSlicedAndTheWeekTakesRecoveryFromThePhone) {
  auto checkIns = checkInsAgo(1h);
  checkIns.push_back(checkInsAgo(elapsedDays(45)).front());
  const std::vector<SustainAxisPayload> pulled{{SustainAxis::recovery, 0.62}};

  const auto quarter = sustainAxesFor(DashboardRange::quarter, checkIns, {}, pulled, kNow);
  EXPECT_THAT(mapped(quarter.segments, &SustainSegment::label), testing::ElementsAre("Apr", "May", "Jun"));
  EXPECT_TRUE(quarter.segments[1].values.empty());
  EXPECT_EQ(quarter.segments[2].values.size(), 3U);
  EXPECT_FALSE(quarter[SustainAxis::recovery].current);

  const auto week = sustainAxesFor(DashboardRange::week, checkIns, {}, pulled, kNow);
  EXPECT_EQ(week[SustainAxis::recovery].current, 0.62);
  const auto payloads = sustainPayloads(week);
  ASSERT_EQ(payloads.size(), 4U);
  EXPECT_EQ(
      payloads[2].toJson(),
      R"({"axisId": "cognitive_balance", "value": null, "baseline": null, "notCollected": ["no evidence in window"]})"_json);
}

TEST(SustainAxes, TheFirstDarkAxisGivesTheNote) {
  const auto noteOf = [](const std::vector<CheckIn>& checkIns, const std::vector<DemandBucket>& buckets) {
    return sustainAvailabilityNote(computeSustainAxes(checkIns, buckets, kNow, {.days = 30}),
                                   DemandAvailability::noTelemetry, SustainWireAbsence::notSyncing)
        .value();
  };
  EXPECT_EQ(noteOf({}, {}).message, "Flow State lights up after 3 check-ins this week.");
  EXPECT_EQ(noteOf(checkInsAgo(1h), {}).message,
            "Cognitive Balance reads your tools; none has reported last 30 days. Connect one if you have not.");
  EXPECT_EQ(noteOf(checkInsAgo(1h), {{.date = kNow - 1h, .failureModeCollectionLive = true}}).action,
            SustainNoteAction::turnOnSync);
}

}  // namespace
}  // namespace tavi
