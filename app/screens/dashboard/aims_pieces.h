#pragma once

#include "app/readings/patterns/asks/experiment_ask.h"
#include "app/screens/dashboard/dashboard_piece.h"

// The dashboard's pieces about aims and experiments.
namespace tavi {

// The bird the user kept, while one is stored.
Widget keptBirdPanel(const DashboardBuild& build);
// The last four weeks of what the user said and did; on the week and month ranges.
Widget workMapPanel(const DashboardBuild& build);
// Every change tried, outside the today range; nothing while there is none and nothing failed to be read.
Widget changesTriedPanel(const DashboardBuild& build);

// The card of an experiment ask, in its stage, with its answers wired to the central state. `onSetAside` is the
// "Tomorrow" of a debrief.
Widget experimentAskCard(const ExperimentCardModel& experiment, Callback onSetAside);

}  // namespace tavi
