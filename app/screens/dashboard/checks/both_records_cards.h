#pragma once

#include <functional>

#include "app/readings/patterns/review/both_records.h"
#include "base/notifier.h"
#include "base/result.h"
#include "ui/core/widget.h"

// What the user said about a week beside what the record holds, never saying which moved which.
namespace tavi {

// One subject: its label, the two records, and a line with an explainer for each thing the record lacks.
struct BothRecordsRows {
  BothRecordsRow row;

  Widget build(Context& context) const;
};

// The Monday Review's question on last week. Save hands over the typed line trimmed, and nothing when it is blank; a
// line that could not be stored is said so, and stays to be saved again.
struct MondayReviewCard {
  BothRecordsWeek data;
  std::function<Result<>(QString)> onAnswer;
  Callback onNotThisWeek;

  static StatePtr createState();
};

}  // namespace tavi
