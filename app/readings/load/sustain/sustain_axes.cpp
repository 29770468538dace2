#include "app/readings/load/sustain/sustain_axes.h"

#include "app/checkins/check_in_stats.h"
#include "app/readings/load/demand/demand_card.h"
#include "base/lists.h"
#include "base/running_mean.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kEnoughEvidence = 3;

struct Evidence {
  std::vector<CheckIn> checkIns;
  std::vector<DemandBucket> buckets;

  bool hasEnoughCheckIns() const { return checkIns.size() >= kEnoughEvidence; }
  bool hasEnoughBuckets() const { return buckets.size() >= kEnoughEvidence; }
  bool isEnough() const { return hasEnoughCheckIns() || hasEnoughBuckets(); }

  std::optional<double> read(SustainAxis axis) const {
    switch (axis) {
      case SustainAxis::workClarity: return CheckInStats::workClarityReading(checkIns);
      case SustainAxis::flowState: return CheckInStats::flowStateReading(checkIns);
      case SustainAxis::cogBalance: return cognitiveBalanceReading(buckets);
      case SustainAxis::autonomy: return CheckInStats::autonomyReading(checkIns);
      case SustainAxis::recovery: break;
    }
    return std::nullopt;
  }

  std::optional<double> readAsBaseline(SustainAxis axis) const {
    return (axis == SustainAxis::cogBalance ? hasEnoughBuckets() : hasEnoughCheckIns()) ? read(axis) : std::nullopt;
  }
};

struct Record {
  std::span<const CheckIn> checkIns;
  std::span<const DemandBucket> buckets;

  Evidence between(DateTime from, DateTime to) const {
    return {filtered(checkIns, [&](const CheckIn& checkIn) { return from <= checkIn.at && checkIn.at < to; }),
            filtered(buckets, [&](const DemandBucket& bucket) { return from <= bucket.date && bucket.date < to; })};
  }
};

Duration equalPartOf(Duration span, int parts) { return milliseconds(inMilliseconds(span) / parts); }

std::pair<SustainBaselineSource, Evidence> chooseBaseline(const Record& record, DateTime start, Duration period) {
  constexpr int kPreviousPeriods = 4;
  if (Evidence previous = record.between(start - kPreviousPeriods * period, start); previous.isEnough()) {
    return {SustainBaselineSource::previousPeriod, std::move(previous)};
  }
  if (Evidence early = record.between(start, start + equalPartOf(period, 3)); early.isEnough()) {
    return {SustainBaselineSource::periodStart, std::move(early)};
  }
  return {SustainBaselineSource::none, {}};
}

SustainSegment readSegment(const Record& record, DateTime from, DateTime to) {
  const Evidence evidence = record.between(from, to);
  SustainSegment segment{.label = shortMonthName((from + equalPartOf(to - from, 2)).localDate().month())};
  for (const SustainAxis axis : kSustainAxes.values()) {
    if (axis != SustainAxis::cogBalance && !evidence.hasEnoughCheckIns()) continue;
    if (const auto value = evidence.read(axis)) segment.values[axis] = *value;
  }
  return segment;
}

double bucketLoad(const DemandBucket& bucket) {
  const BucketStrain strain = strainOf(bucket);
  RunningMean terms;
  terms.add(strain.retries);
  terms.add(strain.compaction);
  if (strain.budget) terms.add(*strain.budget);
  if (strain.loopDepth) terms.add(*strain.loopDepth);
  return *terms.value();
}

}  // namespace

bool SustainAxesSnapshot::hasBaseline() const { return countWhere(readings, &SustainAxisReading::baseline) > 0; }
int SustainAxesSnapshot::liveAxisCount() const { return countWhere(readings, &SustainAxisReading::current); }

SustainAxesSnapshot computeSustainAxes(std::span<const CheckIn> checkIns, std::span<const DemandBucket> buckets,
                                       DateTime now, const SustainPeriod& period) {
  const Record record{checkIns, buckets};
  const Duration length = elapsedDays(period.days);
  const DateTime start = period.start.value_or(now - length);
  const Evidence current = record.between(start, now);
  const auto [source, baseline] = chooseBaseline(record, start, length);

  SustainAxesSnapshot snapshot{.baselineSource = source, .periodDays = period.days};
  std::ranges::transform(kSustainAxes.values(), snapshot.readings.begin(), [&](SustainAxis axis) {
    return SustainAxisReading{axis, current.read(axis), baseline.readAsBaseline(axis)};
  });
  for (int i = 0; period.slices > 1 && i < period.slices; ++i) {
    const Duration slice = equalPartOf(length, period.slices);
    const Duration end = i + 1 == period.slices ? length : (i + 1) * slice;
    snapshot.segments.push_back(readSegment(record, start + i * slice, start + end));
  }
  return snapshot;
}

SustainAxesSnapshot sustainAxesFor(DashboardRange range, std::span<const CheckIn> checkIns,
                                   std::span<const DemandBucket> buckets, std::span<const SustainAxisPayload> pulled,
                                   DateTime now) {
  const int slices = range == DashboardRange::quarter ? 3 : 1;
  SustainAxesSnapshot snapshot = computeSustainAxes(checkIns, buckets, now, {.days = daysOf(range), .slices = slices});
  if (range != DashboardRange::week) return snapshot;
  for (const SustainAxisPayload& payload : pulled) {
    if (kSustainAxes[payload.axis].path == SustainAxisPath::local) continue;
    snapshot.readings[static_cast<std::size_t>(payload.axis)] = {payload.axis, payload.value, payload.baseline};
  }
  return snapshot;
}

std::optional<double> cognitiveBalanceReading(std::span<const DemandBucket> buckets) {
  RunningMean loads;
  for (const DemandBucket& bucket : buckets) {
    if (bucket.failureModeCollectionLive) loads.add(bucketLoad(bucket));
  }
  const auto load = loads.value();
  return load ? std::optional(clampTo(1 - *load, 0, 1)) : std::nullopt;
}

QString sustainRangeLabel(const SustainAxesSnapshot& snapshot) {
  if (snapshot.periodDays == daysOf(DashboardRange::today)) return "today";
  if (snapshot.periodDays == daysOf(DashboardRange::week)) return "this week";
  if (snapshot.periodDays == daysOf(DashboardRange::quarter)) return "last 13 weeks";
  return fmt("last {} days", snapshot.periodDays);
}

}  // namespace tavi
