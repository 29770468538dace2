#pragma once

#include <variant>

#include "app/model/chronotype.h"
#include "app/model/committed_change.h"
#include "base/task.h"
#include "ui/core/widget.h"

namespace tavi {

class StateAreas;

// Shown in place of the film when no tool kept a log that can be read: two questions that need no record, when the
// user would start if left to themselves and which one aim to hold, each dated for a first reading 8 to 14 days ahead.
// A write that fails says so and leaves the step open to try again.
struct NoRecordDeclaration {
  QString revealId;

  static StatePtr createState();
};

// Shows the declaration once: it is marked as seen before it opens. Completes when it has closed. Its moments are
// reported under `revealId`.
Task<> showNoRecordDeclaration(Context& context, StateAreas& controller, QString revealId);

// The Monday after next: a declaration's first reading.
Date firstReadingAfter(Date today);
// "Monday 15 September, the first reading."
QString firstReadingLine(Date day);

// Finish with the held aim, rather than hold another.
struct FinishHeldAim {
  bool operator==(const FinishHeldAim&) const = default;
};
using AimPick = std::variant<CommittedChangeKind, FinishHeldAim>;

// "Change what you are holding": the other aims, or finishing with this one. Nothing when it is left as it was.
Future<std::optional<AimPick>> aimPickerDialog(Context& context, std::vector<CommittedChangeKind> offered);

enum class ChangeAimOutcome { kept, changed, retired };

// Offers the aims that the history could measure, or all four, without the one held, and acts on the pick.
Task<ChangeAimOutcome> openAimPicker(Context& context, StateAreas& controller);

}  // namespace tavi
