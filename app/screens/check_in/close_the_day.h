#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/model/day_activity_line.h"
#include "app/state/day_state.h"
#include "ui/core/widget.h"

namespace tavi {

// "No project is recorded against the day.", with why the record has none.
struct DayProjectNote {
  Widget build(Context& context) const;
};

// The evening panel: it quotes the morning's goal, lists what was recorded, and asks whether it got done and what to
// carry over. It stores nothing itself; when `onClose` fails it keeps the answers and says so.
struct CloseTheDay {
  QString morningGoal;
  std::optional<DateTime> goalSetAt;  // Names the part of the day it was set in; the morning when absent.
  std::vector<DayActivityLine> dayFacts;
  std::optional<WorkLoadType> workLoadType;  // Chooses a question about tomorrow.
  bool scrollsIntoView = false;              // When it first shows.
  std::function<Result<>(const QString& carry, const std::optional<LandingAnswer>&)> onClose;
  Callback onExploreWhy;  // Optional.
  Callback onNotNow;
  Callback onAnswering;  // Optional: the panel now holds something that the user would not want to lose.

  static StatePtr createState();
};

}  // namespace tavi
