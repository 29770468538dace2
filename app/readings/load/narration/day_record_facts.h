#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "app/model/day_records.h"
#include "app/model/demand_reading.h"

// What the tool telemetry holds of one local day. What nobody was watching is absent, not zero.
namespace tavi {

// Checkpoints by kind: "commit", "push", "verification_pass" and others.
using BoundaryCounts = std::map<QString, int>;
BoundaryCounts boundaryCountsOn(std::span<const DemandEvent> events, Date day);

std::vector<DemandBucket> bucketsOn(std::span<const DemandBucket> buckets, Date day);

struct DayRecordFacts {
  Date day;
  std::optional<std::int64_t> toolCalls;
  std::optional<std::int64_t> prompts;
  std::optional<std::int64_t> retryStorms;
  int projectCount = 0;
  BoundaryCounts boundaryCounts;
  bool boundariesReported = false;  // The user's tools report checkpoints at all.

  int boundaryCount(const QString& kind) const;
  bool showsActivity() const;
};

// `projectKeys` are those known besides the ones that the day's buckets name.
DayRecordFacts buildDayRecordFacts(Date day, std::span<const DemandBucket> bucketsOfDay, BoundaryCounts boundaryCounts,
                                   std::set<QString> projectKeys, bool boundariesReported);

// What made a day heavy.
enum class WorkLoadType { lowConfidence, ambiguousGoal, excessiveChecking, fragmentation };

// The first of these that the day shows.
std::optional<WorkLoadType> workLoadTypeOn(Date day, const DemandReading& demand,
                                           std::span<const WorkSelfReport> selfReports,
                                           std::span<const SessionIntention> intentions);

}  // namespace tavi
