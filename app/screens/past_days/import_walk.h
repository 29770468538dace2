#pragma once

#include <functional>

#include "app/model/import_beat.h"
#include "base/task.h"
#include "ui/core/widget.h"

// The walk through the standout days of the imported history: one question a day, each answer a check-in recorded
// later on that day. Every step leaves an answer, so no day is asked about twice, and stopping ends the walk for good.
namespace tavi {

class StateAreas;

// 0 at the history's first day, 1 at its last, counted in calendar days; 1 for a history of one day.
double walkStripPosition(Date firstDay, Date lastDay, Date day);

// Opens the walk over the beats that no answer covers yet, and completes with true when it has closed; false at once,
// showing nothing, when none is left. `yearReady` says whether the year view can follow it.
Task<bool> openImportWalk(Context& context, StateAreas& controller, std::vector<ImportBeat> beats,
                          std::function<bool()> yearReady);

// The walk's page. It takes the beats without an answer once, when it is made.
struct ImportWalkView {
  std::vector<ImportBeat> beats;
  std::function<bool()> yearReady;
  Callback onClose;

  static StatePtr createState();
};

}  // namespace tavi
