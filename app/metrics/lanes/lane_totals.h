#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/metrics/lanes/week_lane_record.h"

namespace tavi {

// One day's lanes added up, shown or not. Sessions that ran at once each count, so these are not wall-clock minutes.
// The optional sums are over the lanes that measured holding, and absent when none did.
struct WeekLaneTotals {
  Date day;
  int inFlightMinutes = 0;
  std::optional<int> holdingMinutes;
  int prompts = 0;
  std::optional<int> measuredInFlightMinutes;
  std::optional<int> measuredPrompts;
  int dispatchedSessions = 0;
  std::optional<int> peakInFlight;  // Absent when no lane is shown.

  // What the holding minutes are set against.
  int holdingBaseMinutes() const { return measuredInFlightMinutes.value_or(inFlightMinutes); }
  int holdingBasePrompts() const { return measuredPrompts.value_or(prompts); }
};

// The totals of each day of the record that has lanes, in order.
std::vector<WeekLaneTotals> laneTotalsByDay(const WeekLaneRecord& record);

}  // namespace tavi
