#pragma once

#include <optional>

#include "app/readings/load/sleep/sleep_panels.h"
#include "ui/core/widget.h"

// The 7 days' cards that frame the sleep panels on the Dashboard. Both are stateless and take no room until there is
// sleep to draw.
namespace tavi {

// "The week, by day": a night's sleep against the user's own range, day by day.
struct WeekByDayPanel {
  bool healthEnabled = false;  // The health series are read.
  std::optional<SleepNights> nights;

  // Only with a night that carries a sleep value.
  bool isShown() const;
  Widget build(Context& context) const;
};

// "The night before, beside the day": each night above the next day's rework and compactions.
struct NightBeforeCard {
  std::optional<NightBeforeRows> rows;
  bool healthEnabled = false;  // The health series are read.

  bool isShown() const;
  Widget build(Context& context) const;
};

}  // namespace tavi
