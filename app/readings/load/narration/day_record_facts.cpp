#include "app/readings/load/narration/day_record_facts.h"

#include <algorithm>

namespace tavi {

BoundaryCounts boundaryCountsOn(std::span<const DemandEvent> events, Date day) {
  BoundaryCounts counts;
  for (const DemandEvent& event : events) {
    if (event.at.localDate() == day) ++counts[event.kind];
  }
  return counts;
}

std::vector<DemandBucket> bucketsOn(std::span<const DemandBucket> buckets, Date day) {
  return filtered(buckets, [day](const DemandBucket& bucket) { return bucket.localStart().date() == day; });
}

int DayRecordFacts::boundaryCount(const QString& kind) const {
  return boundaryCounts.contains(kind) ? boundaryCounts.at(kind) : 0;
}

bool DayRecordFacts::showsActivity() const {
  return toolCalls.value_or(0) > 0 || prompts.value_or(0) > 0 || !boundaryCounts.empty() || projectCount > 0;
}

DayRecordFacts buildDayRecordFacts(Date day, std::span<const DemandBucket> bucketsOfDay, BoundaryCounts boundaryCounts,
                                   std::set<QString> projectKeys, bool boundariesReported) {
  DayRecordFacts facts{
      .day = day, .boundaryCounts = std::move(boundaryCounts), .boundariesReported = boundariesReported};
  if (!bucketsOfDay.empty()) {
    facts.toolCalls = sumOf(bucketsOfDay, &DemandBucket::toolCallCount);
    facts.prompts = sumOf(bucketsOfDay, &DemandBucket::promptCount);
  }
  if (std::ranges::any_of(bucketsOfDay, &DemandBucket::failureModeCollectionLive)) {
    facts.retryStorms = sumOf(bucketsOfDay, &DemandBucket::retryStormCount);
  }
  for (const DemandBucket& bucket : bucketsOfDay) {
    for (const auto& [key, calls] : bucket.byProject) projectKeys.insert(key);
  }
  facts.projectCount = static_cast<int>(projectKeys.size());
  return facts;
}

std::optional<WorkLoadType> workLoadTypeOn(Date day, const DemandReading& demand,
                                           std::span<const WorkSelfReport> selfReports,
                                           std::span<const SessionIntention> intentions) {
  constexpr int kLowConfidence = 2;
  constexpr double kExcessiveCheckingShare = 0.6;
  constexpr int kFragmentedBlockMinutes = 25;

  const WorkSelfReport* report = recordForDay(selfReports, day);
  if (report && report->confidenceRating <= kLowConfidence) return WorkLoadType::lowConfidence;
  if (!recordForDay(intentions, day)) return WorkLoadType::ambiguousGoal;

  const auto buckets = bucketsOn(demand.buckets, day);
  const auto toolCalls = static_cast<double>(sumOf(buckets, &DemandBucket::toolCallCount));
  const int checks = boundaryCountsOn(demand.events, day)["verification_pass"];
  if (toolCalls > 0 && checks / toolCalls > kExcessiveCheckingShare) return WorkLoadType::excessiveChecking;

  const DemandBucket* longest = maxBy(buckets, &DemandBucket::longestUnbrokenBlockMinutes);
  const auto blockMinutes = longest ? longest->longestUnbrokenBlockMinutes : std::nullopt;
  if (blockMinutes && *blockMinutes < kFragmentedBlockMinutes) return WorkLoadType::fragmentation;
  return std::nullopt;
}

}  // namespace tavi
