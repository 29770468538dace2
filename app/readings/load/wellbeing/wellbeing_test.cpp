#include "app/model/testing/check_in_builder.h"
#include "app/readings/load/wellbeing/current_wellbeing.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using enum WellbeingState;
using History = std::vector<WellbeingHistoryEntry>;
const Date kToday(2025, 3, 20);

QString classify(WellbeingFeatures features, const History& history = {}) {
  features.immature = false;
  const ClassifiedState found = classifyWellbeing(features, history);
  return fmt("{} {} [{}] {}", kWellbeingStates.id(found.state), formatFixed(found.confidence, 2),
             found.signals.join(' '), found.message);
}

TEST(WellbeingClassifier, MissingFeaturesRaiseNothingWhateverTheHistory) {
  EXPECT_EQ(classifyWellbeing({.checkInCoverage = 0.43}, {}).signals, QStringList{"data_immature"});
  EXPECT_EQ(classify({}, History(20, {stuck, -9})),
            "baseline 0.70 [within_range] You're broadly within your normal range this week.");
  EXPECT_THAT(classify({.valence = -7, .threatShare = 0.8}, History(20, {drift})).toStdString(),
              testing::StartsWith("baseline"));
}

TEST(WellbeingClassifier, DriftNeedsTwoSignalsOrADayBefore) {
  const auto stateAt = [](double valence, const History& history) {
    return classifyWellbeing({.valence = valence, .immature = false}, history).state;
  };
  EXPECT_EQ(stateAt(-3, {}), baseline);
  EXPECT_EQ(stateAt(-3, {{drift}}), drift);
  EXPECT_EQ(stateAt(-1, {{drift}}), baseline);
  EXPECT_EQ(stateAt(-3.01, {{drift}}), baseline);
  EXPECT_EQ(classify({.valence = -2, .activeDays = 2}),
            "drift 0.50 [conExp_shifted engagement_dropping] mood shifted slightly and engagement dropped. Early signs "
            "of drift.");

  const std::vector signals{DemandSignal::activity, DemandSignal::retries};
  EXPECT_TRUE(classify({.demandDrift = {signals, 2}}).startsWith("baseline"));
  EXPECT_EQ(
      classify({.demandDrift = {signals, 3}}),
      "drift 0.33 [demand_activity demand_retries] For 3 days your retries and tool activity ran above your usual "
      "range. That is what your tools recorded. Only you can say how it felt.");
}

TEST(WellbeingClassifier, SevereStatesNeedTheirDaysBefore) {
  const WellbeingFeatures pressed{
      .control = 2, .threatShare = 0.6, .demandDrift = {{DemandSignal::retries, DemandSignal::stretch}, 2}};
  EXPECT_EQ(classify(pressed, {{overload}, {stuck}}),
            "overload 0.67 [threat_high low_control demand_retries demand_stretch] more threat than challenge framing, "
            "your retries and unbroken stretch also ran high. Load appears elevated.");
  EXPECT_TRUE(classify(pressed, {{overload}, {drift}}).startsWith("baseline"));

  EXPECT_EQ(
      classify({.hrvDeviation = -0.25, .restingHrDeviation = 0.15, .sleepHours = 4.5}, History(2, {underRecovered})),
      "underRecovered 0.60 [hrv_low rhr_elevated sleep_poor] HRV is 25% below your baseline and sleep was under 5 "
      "hours and resting heart rate is elevated this week.");
  EXPECT_EQ(classify({.valence = -4, .arousal = -5, .threatShare = 0.8}, History(6, {baseline, -4})),
            "stuck 0.50 [contracted_7d threat_dominant depleted_low_arousal] You seem to be spending more time in a "
            "contracted state (7 days). This reads as more depleted than agitated. Energy is low, not keyed up.");
  EXPECT_TRUE(classify({.valence = -7, .threatShare = 0.8}, History(6, {baseline, -7}))
                  .startsWith("escalation 0.50 [valence_critical_6d]"));
}

TEST(DemandDrift, NeedsTwoDaysOfTwoSignalsAgainstAVariedWeek) {
  const auto driftOf = [](std::initializer_list<int> calls) {
    std::vector<DemandBucket> buckets;
    for (const int count : calls) {
      buckets.push_back({.date = kToday.plusDays(int(buckets.size())).midnight(),
                         .toolCallCount = count,
                         .longestUnbrokenBlockMinutes = count});
    }
    return detectDemandDrift(dailyToolTotals(buckets));
  };
  EXPECT_EQ(driftOf({90, 95, 100, 100, 105, 110, 120, 200, 200}),
            (DemandDriftBlock{{DemandSignal::activity, DemandSignal::stretch}, 2}));
  EXPECT_FALSE(driftOf({95, 100, 100, 105, 110, 120, 200, 200}).isActive());
  EXPECT_FALSE(driftOf({90, 95, 100, 100, 105, 110, 120, 200, 200, 100}).isActive());
  EXPECT_FALSE(driftOf({100, 100, 100, 100, 100, 100, 100, 400, 400}).isActive());
  EXPECT_FALSE(driftOf({}).isActive());
}

TEST(CurrentWellbeing, ReplaysTheDaysBeforeFromCheckInsOrTheAccount) {
  const DateTime now = kToday.at(18);
  EXPECT_FALSE(liveReading({}, now));

  std::vector<CheckIn> checkIns;
  for (int back = 0; back < 7; ++back) {
    checkIns.push_back(checkInAt(kToday.plusDays(-back).at(9)).mood(8, 2).appraised(StressPerception::threat));
  }
  EXPECT_EQ(liveReading({checkIns}, now)->signals,
            (QStringList{"contracted_7d", "threat_dominant", "agitated_high_arousal"}));

  const auto bucketOf = [](int back, double valence) {
    return WellbeingMetricsBucket{.bucketDate = kToday.plusDays(-back).midnight(), .conExpAvg = valence, .hrvAvg = 50};
  };
  const std::vector earlier{bucketOf(1, -7), bucketOf(4, 0), bucketOf(3, -7), bucketOf(2, -7)};
  const WellbeingEvidence evidence{checkIns, {}, bucketOf(0, -7), earlier};
  EXPECT_EQ(liveReading(evidence, now)->signals, (QStringList{"valence_critical_3d", "agitated_high_arousal"}));
  EXPECT_EQ(loadEvidenceTier(evidence), LoadEvidenceTier::health);
}

TEST(LoadBand, TheDaysLoadFlagsRaiseTheLevel) {
  const RingSignalDay flagged{{}, true, true, true, true};
  const auto band = [](WellbeingState state, std::optional<RingSignalDay> ring = {}) {
    return loadBandFor(ClassifiedState{state}, ring, LoadEvidenceTier::local);
  };
  EXPECT_EQ(band(drift).label, "Elevated load");
  EXPECT_EQ(band(drift).toJson()["severity"], 2);
  EXPECT_EQ(band(baseline, flagged).level, 2);
  EXPECT_EQ(band(escalation).level, 5);
  EXPECT_EQ(band(escalation, flagged).level, 4);
  EXPECT_EQ(loadBandFor({}, flagged, LoadEvidenceTier::local).toJson()["severity"], -1);
}

}  // namespace
}  // namespace tavi
