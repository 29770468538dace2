#pragma once

#include "app/screens/common/shell_intent.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// The week's checks in the Dashboard's card stack. Each is nothing while it has nothing to ask or show.
namespace tavi {

class StateAreas;

// The forecast during the week, Friday's check, and the thanks after a whole-week answer, which opens the coach on
// the week through `askCoach` when there is one.
Widget demandCards(StateAreas& controller, const AskCoach& askCoach);
// The workload check, and the imported weeks while no answer calibrates them.
Widget workloadCards(StateAreas& controller);
// Last week's two records with the question on them; nothing while they have no row.
Widget mondayReviewCard(StateAreas& controller, Callback onNotThisWeek);

}  // namespace tavi
