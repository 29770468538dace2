#include "app/readings/load/demand/demand_card.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

template <class Number>
std::optional<double> shareOfFull(std::optional<Number> value, double full) {
  return value ? std::optional(clampTo(*value / full, 0, 1)) : std::nullopt;
}

DemandStripItem stripItem(const QString& label, std::optional<double> fill, const QString& value) {
  constexpr double kSteadyFill = 0.25;
  constexpr double kStrainedFill = 0.7;
  if (!fill) return {.label = label, .value = "—"};
  const TaviStateTint tint = *fill >= kStrainedFill ? TaviStateTint::strained
                             : *fill >= kSteadyFill ? TaviStateTint::steady
                                                    : TaviStateTint::restored;
  return {label, *fill, tint, value};
}

}  // namespace

DemandAvailability demandAvailabilityOf(bool isSyncing, const std::optional<DemandReading>& reading,
                                        std::optional<DemandFetchFailure> lastFailure) {
  if (!isSyncing) return DemandAvailability::notSyncing;
  if (reading && !reading->buckets.empty()) return DemandAvailability::live;
  if (lastFailure == DemandFetchFailure::unauthorised) return DemandAvailability::notSignedIn;
  if (reading) return DemandAvailability::noTelemetry;
  return lastFailure ? DemandAvailability::unavailable : DemandAvailability::pending;
}

BucketStrain strainOf(const DemandBucket& bucket) {
  constexpr double kFullRetryStorms = 3;
  constexpr double kFullCompactions = 5;
  constexpr double kFullLoopDepth = 10;
  return {.retries = clampTo(bucket.retryStormCount / kFullRetryStorms, 0, 1),
          .compaction = clampTo(bucket.compactionEventCount / kFullCompactions, 0, 1),
          .budget = shareOfFull(bucket.contextWindowPeakPct, 1),
          .loopDepth = shareOfFull(bucket.agentLoopDepthMax, kFullLoopDepth)};
}

std::vector<DemandStripItem> gaugeStrip(std::span<const DemandBucket> buckets) {
  constexpr double kFullToolCalls = 1000;
  constexpr double kFullStretchMinutes = 240;
  const DemandBucket* latest = maxBy(buckets, &DemandBucket::localStart);
  if (!latest) return {};
  const BucketStrain strain = strainOf(*latest);
  const std::optional<int> stretch = latest->longestUnbrokenBlockMinutes;
  return {
      stripItem("ACTIVITY", clampTo(latest->toolCallCount / kFullToolCalls, 0, 1),
                formatCount(latest->toolCallCount, "call")),
      stripItem("RETRIES", strain.retries, formatCount(latest->retryStormCount, "storm")),
      stripItem("COMPACTION", strain.compaction, formatCount(latest->compactionEventCount, "event")),
      stripItem("BUDGET", strain.budget, percentText(strain.budget.value_or(0))),
      stripItem("LOOP DEPTH", strain.loopDepth, fmt("{} deep", latest->agentLoopDepthMax.value_or(0))),
      stripItem("STRETCH", shareOfFull(stretch, kFullStretchMinutes),
                formatMinutes(stretch.value_or(0), MinutesStyle::elapsed)),
  };
}

std::vector<DemandStripItem> exampleDemandStrip() {
  return {stripItem("ACTIVITY", 0.6, "612 calls"), stripItem("RETRIES", 0.33, "1 storm"),
          stripItem("COMPACTION", 0.2, "1 event"), stripItem("BUDGET", 0.71, "71%"),
          stripItem("LOOP DEPTH", 0.5, "5 deep"),  stripItem("STRETCH", 0.52, "2h 5m")};
}

}  // namespace tavi
