#pragma once

#include <functional>
#include <optional>

#include "app/readings/patterns/asks/experiment_ask.h"
#include "base/result.h"
#include "base/task.h"
#include "ui/core/widget.h"

namespace tavi {

// One small change for the coming week, and the measure that will judge it.
struct TryThisWeekSuggestion {
  QString id;
  Date weekStart;  // The week it is offered for.
  QString title;
  QString label;  // Small and upper-case, above the title.
  ExperimentProposal measure;
  std::optional<QString> lastRunNote;  // When it was run before.
  bool tryingNow = false;
  // Starts the change; without it the card offers no button. Its error is shown on the card.
  std::function<Task<Result<>>()> onTry;

  // What the card's state belongs to: a new week or another suggestion starts it afresh.
  QString stateKey() const { return id + "@" + QString::number(weekStart.dayNumber()); }
};

// Offers the change, with what will be measured and what that was; once started, says so until the suggestion changes.
struct FailedCallsByHourSection {
  TryThisWeekSuggestion suggestion;

  static StatePtr createState();
};

}  // namespace tavi
