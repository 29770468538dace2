#pragma once

#include <optional>

#include "app/model/dashboard_range.h"

namespace tavi {

// Where the Dashboard offers the day's check-in: as a card in its stack, or as a button in the panels header.
enum class CheckInSurface { card, headerNudge };

// What the Dashboard knows when it builds.
struct CheckInSurfaceChoice {
  DashboardRange range = DashboardRange::week;
  bool checkedInToday = false;
  bool suggestionsAllowed = false;  // The interference setting is at the suggest notch or above.
  bool promptDue = false;
  bool otherAskPending = false;  // Another ask already shows.
};

// Nothing once today has a check-in, and beyond the today and 7-day ranges.
constexpr std::optional<CheckInSurface> checkInSurfaceFor(const CheckInSurfaceChoice& choice) {
  if (choice.checkedInToday) return std::nullopt;
  if (choice.range != DashboardRange::today && choice.range != DashboardRange::week) return std::nullopt;
  if (choice.promptDue && !choice.otherAskPending && choice.suggestionsAllowed) return CheckInSurface::card;
  return CheckInSurface::headerNudge;
}

}  // namespace tavi
