#pragma once

#include "app/metrics/records/waste_counted.h"
#include "ui/core/widget.h"

namespace tavi {

// The waste panel's "Week by week." card: for each listed week, its failed calls and compactions, or that its stores
// did not count them; then how many earlier weeks are not listed. Nothing without a listed week.
struct FailedCallsWeekByWeekCard {
  WasteCounted counts;

  Widget build(Context& context) const;
};

}  // namespace tavi
