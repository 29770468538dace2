#pragma once

#include "base/task.h"
#include "ui/core/widget.h"

// The questions asked before anything starts to leave this machine, and before what was sent is deleted. Each answers
// no when it is closed any other way than by its own buttons, and grants nothing then.
namespace tavi {

class StateAreas;

// What the Cloud features switch is about to turn on.
struct TurnOnPlan {
  bool sync = false;
  bool coach = false;
  bool history = false;

  int count() const { return int(sync) + int(coach) + int(history); }
};

// Grants Cloud sync on "Turn on", which starts a sync pass.
Task<bool> confirmCloudSync(Context& context, StateAreas& controller);
// Shows the exact pack the Coach would get, and grants the coach's context on "Allow".
Task<bool> showCoachContextPreview(Context& context, StateAreas& controller);
// Grants nothing itself.
Task<bool> confirmTurnOn(Context& context, StateAreas& controller, TurnOnPlan plan);
// True only for "Turn off and delete". Changes nothing itself.
Task<bool> confirmTurnOffSharing(Context& context, bool includeSyncAndCoach = false);

// Joins the benchmark once the user has ticked it, and Cloud sync with it where that is off. True when the join
// succeeded.
Task<bool> confirmBenchmarkJoin(Context& context, StateAreas& controller, QString entry);

}  // namespace tavi
