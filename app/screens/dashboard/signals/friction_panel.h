#pragma once

#include "app/readings/load/demand/hourly_friction.h"
#include "ui/core/widget.h"

// THE DAY · WHERE THE FRICTION SAT: the range's hourly telemetry folded into one day, as three rows of 24 hours.
namespace tavi {

// A row's label and its 24 cells.
struct FrictionRow {
  FrictionRowKind kind = FrictionRowKind::watched;
  HourlyFriction friction;

  Widget build(Context& context) const;
};

// The quarters of the day under the rows: midnight, 6am, noon, 6pm.
struct FrictionHourAxis {
  Widget build(Context& context) const;
};

// Nothing before a week of days with at least one counted hour.
struct FrictionByHourPanel {
  DayFrictionSummary summary;

  Widget build(Context& context) const;
};

}  // namespace tavi
