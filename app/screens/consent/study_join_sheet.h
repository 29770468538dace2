#pragma once

#include "base/task.h"
#include "ui/core/widget.h"

namespace tavi {

class StateAreas;

// The dialog in which the user types the code that a study join on the command line shows, reads what joining would
// mean and then confirms or declines. A click outside does not close it, nor Escape while a call is in flight. Once it
// closes on a join, the studies and the account's consents are read again, so that what was just granted shows.
Task<> showOrgStudyJoinSheet(Context& context, StateAreas& controller);

}  // namespace tavi
