#include "app/screens/today/plan_card.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/plan_state.h"
#include "app/state/profile_state.h"

namespace tavi {

Widget PlanCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  StateAreas& controller = TaviControllerScope::read(context);
  PlanState& plans = controller.plans();
  context.watch(plans);
  context.watch(controller.profile());  // The plan is the starting model's.
  const DayIntent intent = plans.dayIntent(today);
  const QString summary = plans.planSummary(today);
  const Callback confirm = [&context, &plans] { reportIfFailed(context, plans.confirmActivePlan()); };
  return Row{}({
             Eyebrow{.text = "PLAN", .size = theme.type.monoHeader},
             Gap{12},
             oneLine(summary,
                     {.size = theme.type.compactBody, .color = intent.currentPlan ? theme.ink : theme.inkSecondary}) |
                 expanded(),
             when(plans.planReviewDue(), TextButton{.label = "Still right", .onPressed = confirm, .compact = true}),
             when(onChangePlan, TextButton{.label = intent.currentPlan ? "Change" : "Set",
                                           .onPressed = std::bind_front(onChangePlan, intent),
                                           .compact = true}),
         }) |
         Box{.height = 36, .border = Border{.color = theme.line, .only = Sides{.bottom = 1}}} |
         key("today-plan-reminder");
}

}  // namespace tavi
