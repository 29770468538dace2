#include "app/screens/dashboard/dashboard_checks.h"

#include "app/screens/dashboard/checks/checks_stack.h"

namespace tavi {

Widget weekDemandCards(const DashboardBuild& build) { return demandCards(build.controller, build.actions.askCoach); }

Widget weekWorkloadCards(const DashboardBuild& build) { return workloadCards(build.controller); }

}  // namespace tavi
