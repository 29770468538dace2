#pragma once

#include <optional>
#include <vector>

#include "ui/core/widget.h"

namespace tavi {

struct FailedCallsHour {
  int countedSlots = 0;  // How often the hour was watched.
  std::optional<int> failedCalls;
};

// A titled strip of the day's hours, midnight first. An hour that was never watched stays empty, one whose failures
// were not counted is struck through, and the bars of the others are in proportion to the worst.
struct FailedCallsStrip {
  QString title;
  std::vector<FailedCallsHour> hours;

  Widget build(Context& context) const;
};

// The clock hours midnight, 6am, noon and 6pm, each at the left of a quarter of the width, to stand under the strip.
struct HourAxisLabels {
  Widget build(Context& context) const;
};

}  // namespace tavi
