#pragma once

#include <optional>

#include "app/metrics/records/waste_counted.h"
#include "app/screens/dashboard/week/try_this_week_card.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// Where in the day the agents' failed tool calls landed in the imported history. A line that opens the hour chart and
// the weeks; or, when the import did not read the hours, why not and how to read them.
struct FailedCallsCard {
  WasteCountedReport counts;
  Callback onRunImport;                             // Only while an import can be started.
  std::optional<TryThisWeekSuggestion> suggestion;  // The week's one change to try, when there is one.

  Widget build(Context& context) const;
};

// What the card opens: the hours, the weeks and a closing word; or why they cannot be shown.
struct FailedCallsDetail {
  WasteCountedReport counts;
  Callback onRunImport;
  std::optional<TryThisWeekSuggestion> suggestion;

  Widget build(Context& context) const;
};

// One line for each listed week, and how many more came before them. Nothing without a listed week.
struct FailedCallsWeekByWeekCard {
  WasteCounted counted;

  Widget build(Context& context) const;
};

}  // namespace tavi
