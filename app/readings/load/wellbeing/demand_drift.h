#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/model/demand_reading.h"
#include "base/enum_table.h"

// Days on which the user's tools ran far above the user's own seven days before.
namespace tavi {

// `budget` and `afterHours` have no daily value, so nothing here raises them.
enum class DemandSignal { activity, retries, compaction, budget, loopDepth, stretch, afterHours };
inline constexpr auto kDemandSignals = enumTable<DemandSignal>({
    {DemandSignal::activity, "demand_activity", "tool activity"},
    {DemandSignal::retries, "demand_retries", "retries"},
    {DemandSignal::compaction, "demand_compaction", "context compaction"},
    {DemandSignal::budget, "demand_budget", "context-window pressure"},
    {DemandSignal::loopDepth, "demand_loop_depth", "agent-loop depth"},
    {DemandSignal::stretch, "demand_stretch", "unbroken stretch"},
    {DemandSignal::afterHours, "demand_after_hours", "after-hours work"},
});

struct DailyToolTotals {
  Date day;
  std::int64_t toolCalls = 0;
  std::int64_t retryStorms = 0;
  std::int64_t compactions = 0;
  std::optional<int> maxLoopDepth;
  std::optional<int> longestUnbrokenBlockMinutes;
};

// Oldest first.
std::vector<DailyToolTotals> dailyToolTotals(std::span<const DemandBucket> buckets);

struct DemandDriftBlock {
  std::vector<DemandSignal> signals;  // Of the latest day.
  int days = 0;                       // In a row, up to the latest; 0 when there is no drift.

  bool isActive() const { return days > 0; }
  bool operator==(const DemandDriftBlock&) const = default;
};

// Active when each of the last two or more days raised at least two signals.
DemandDriftBlock detectDemandDrift(std::span<const DailyToolTotals> oldestFirst);

}  // namespace tavi
