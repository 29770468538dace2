#pragma once

#include <QString>

#include <optional>

#include "base/date_time.h"
#include "base/task.h"
#include "ui/core/context.h"

namespace tavi {

// What the user is pushing toward, in their own words, and by when.
struct FinishLine {
  QString what;  // Never blank.
  Date due;      // Within ninety days.

  bool operator==(const FinishLine&) const = default;
};

// Opens the "Name the finish line" dialog at once. It stores nothing: the answer is for `PlanState::declarePush`.
Future<std::optional<FinishLine>> showCommitmentQuoteCard(Context& context, Date today);

}  // namespace tavi
