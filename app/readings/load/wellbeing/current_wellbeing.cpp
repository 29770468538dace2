#include "app/readings/load/wellbeing/current_wellbeing.h"

#include <algorithm>
#include <unordered_set>

#include "base/lists.h"
#include "base/running_mean.h"

namespace tavi {
namespace {

constexpr int kWindowDays = 7;
constexpr int kReplayedDays = 14;

// The recent record in time order, from which the features of any of its days are read.
class FeatureReader {
 public:
  FeatureReader(const WellbeingEvidence& evidence, Date today) : toolTotals_(dailyToolTotals(evidence.demandBuckets)) {
    const DateTime start = today.plusDays(-kReplayedDays - kWindowDays).midnight();
    checkIns_ = filtered(evidence.checkIns, [&](const CheckIn& checkIn) { return checkIn.at >= start; });
    sortBy(checkIns_, &CheckIn::at);
  }

  // From the check-ins since seven days before the moment's day, up to `until` if that is given.
  WellbeingFeatures local(DateTime moment, std::optional<DateTime> until = {}) const {
    const auto window = between(moment.localDate().plusDays(-kWindowDays).midnight(), until);
    RunningMean threats;
    std::unordered_set<Date> days;
    for (const CheckIn& checkIn : window) {
      days.insert(checkIn.day());
      if (checkIn.appraisalProvenance == AppraisalProvenance::reported && checkIn.stressPerception) {
        threats.add(checkIn.stressPerception == StressPerception::threat);
      }
    }
    const std::vector<MoodPoint> points = latestMoodPoints(window);
    return {.valence = meanOf(points, &MoodPoint::valence),
            .arousal = meanOf(points, &MoodPoint::arousal),
            .threatShare = threats.value(),
            .checkInCoverage = static_cast<double>(window.size()) / kWindowDays,
            .activeDays = static_cast<int>(days.size()),
            .demandDrift = demandDriftOn(moment.localDate()),
            .asOf = moment};
  }

  // The account knows nothing of arousal, so that still comes from the check-ins.
  WellbeingFeatures account(const WellbeingMetricsBucket& bucket, DateTime moment) const {
    const WellbeingFeatures own = local(moment);
    const auto control = bucket.controlScoreLatest;
    return {.valence = bucket.conExpAvg,
            .arousal = own.arousal,
            .control = control ? std::optional(roundToInt(*control)) : std::nullopt,
            .threatShare = bucket.stressChallengeRatio,
            .checkInCoverage = static_cast<double>(bucket.checkinCount) / kWindowDays,
            .hrvDeviation = bucket.hrvBaselineDeviation,
            .restingHrDeviation = bucket.restingHrBaselineDeviation,
            .sleepHours = bucket.sleepHoursAvg,
            .recoveryTrend = bucket.recoveryTrendDirection > 0   ? TrendDirectionValue::improving
                             : bucket.recoveryTrendDirection < 0 ? TrendDirectionValue::declining
                                                                 : TrendDirectionValue::flat,
            .immature = !bucket.hasPhysiology(),
            .activeDays = bucket.activeDays,
            .adherence = bucket.weeklyActionAdherence.value_or(0),
            .demandDrift = own.demandDrift,
            .asOf = moment};
  }

  std::span<const CheckIn> between(DateTime from, std::optional<DateTime> until) const {
    const auto firstFrom = [&](DateTime at) { return std::ranges::lower_bound(checkIns_, at, {}, &CheckIn::at); };
    return {firstFrom(from), until ? firstFrom(*until) : checkIns_.end()};
  }

 private:
  static std::vector<MoodPoint> latestMoodPoints(std::span<const CheckIn> window) {
    constexpr std::size_t kPoints = 3;
    std::vector<MoodPoint> points;
    for (auto checkIn = window.rbegin(); checkIn != window.rend() && points.size() < kPoints; ++checkIn) {
      if (const auto point = checkIn->moodPoint()) points.push_back(*point);
    }
    return points;
  }

  DemandDriftBlock demandDriftOn(Date day) const {
    return detectDemandDrift(
        {toolTotals_.begin(), std::ranges::upper_bound(toolTotals_, day, {}, &DailyToolTotals::day)});
  }

  std::vector<CheckIn> checkIns_;
  std::vector<DailyToolTotals> toolTotals_;
};

// A day without a check-in is left out, so it neither extends a run nor ends one.
std::vector<WellbeingFeatures> localDays(const FeatureReader& reader, DateTime now) {
  std::vector<WellbeingFeatures> days;
  const Date today = now.localDate();
  for (Date day = today.plusDays(-kReplayedDays); day < today; ++day) {
    const DateTime end = day.plusDays(1).midnight();
    if (!reader.between(day.midnight(), end).empty()) days.push_back(reader.local(day.midnight(), end));
  }
  days.push_back(reader.local(now));
  return days;
}

std::vector<WellbeingFeatures> accountDays(const FeatureReader& reader, const WellbeingEvidence& evidence,
                                           DateTime now) {
  std::vector buckets(evidence.accountEarlier.begin(), evidence.accountEarlier.end());
  sortBy(buckets, &WellbeingMetricsBucket::bucketDate);
  auto days =
      mapped(buckets, [&](const auto& bucket) { return reader.account(bucket, bucket.bucketDate.value_or(now)); });
  days.push_back(reader.account(*evidence.accountLatest, now));
  return days;
}

int loadBandLevel(WellbeingState state, const std::optional<RingSignalDay>& ring) {
  constexpr int kMostAdded = 2;
  constexpr int kHighestRaisedLevel = 4;
  const int severity = static_cast<int>(state);
  const int flags =
      ring && ring->hasBaseline ? ring->activityElevated + ring->retryStormsElevated + ring->contextPressure : 0;
  return flags == 0 ? severity : std::min(severity + std::min(flags, kMostAdded), kHighestRaisedLevel);
}

// The menu bar's own scale, which has no step 1.
int menuBarSeverity(const LoadBand& band) {
  if (band.tier == LoadEvidenceTier::none || band.level < 0) return -1;
  return band.level == 0 ? 0 : std::min(band.level, 3) + 1;
}

}  // namespace

std::optional<ClassifiedState> liveReading(const WellbeingEvidence& evidence, DateTime now) {
  if (loadEvidenceTier(evidence) == LoadEvidenceTier::none) return std::nullopt;
  const FeatureReader reader(evidence, now.localDate());
  std::vector<WellbeingHistoryEntry> history;
  ClassifiedState latest;
  for (const auto& day : evidence.accountLatest ? accountDays(reader, evidence, now) : localDays(reader, now)) {
    latest = classifyWellbeing(day, history);
    history.insert(history.begin(), {latest.state, day.valence});
  }
  return latest;
}

LoadEvidenceTier loadEvidenceTier(const WellbeingEvidence& evidence) {
  if (const auto& bucket = evidence.accountLatest) {
    return bucket->hasPhysiology() ? LoadEvidenceTier::health : LoadEvidenceTier::backend;
  }
  return evidence.checkIns.empty() ? LoadEvidenceTier::none : LoadEvidenceTier::local;
}

Json LoadBand::toJson() const {
  return JsonObject{{"severity", menuBarSeverity(*this)},  {"confidence", confidence}, {"isImmature", isImmature},
                    {"tier", kLoadEvidenceTiers.id(tier)}, {"label", label},           {"explanation", explanation}};
}

bool LoadBand::operator==(const LoadBand& other) const {
  return level == other.level && isImmature == other.isImmature && label == other.label && tier == other.tier;
}

LoadBand loadBandFor(const std::optional<ClassifiedState>& reading, const std::optional<RingSignalDay>& ringSignals,
                     LoadEvidenceTier tier) {
  if (!reading) return {};
  return {.level = loadBandLevel(reading->state, ringSignals),
          .confidence = reading->confidence,
          .isImmature = reading->immature,
          .label = kWellbeingStates.label(reading->state),
          .explanation = reading->message,
          .tier = tier};
}

}  // namespace tavi
