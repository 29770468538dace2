#include "app/screens/timeline/day_header.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/timeline/model/timeline_texts.h"
#include "app/state/account_readings.h"
#include "app/state/plan_state.h"
#include "app/state/profile_state.h"
#include "base/clock.h"

namespace tavi {
namespace {

std::optional<QString> clinicianPlanNote(const std::optional<ClinicianSuggestion>& suggestion) {
  if (!suggestion || suggestion->status != ClinicianSuggestionStatus::noAction) return std::nullopt;
  return capitalizeFirst(suggestion->clinicianName.value_or("your clinician") + "'s plan has no suggested action yet.");
}

Box bar(double height) { return {.height = height, .padding = {16, 0, 4, 0}, .alignment = Alignment::left}; }

}  // namespace

Widget TimelineDayHeader::build(Context& context) const {
  StateAreas& controller = TaviControllerScope::read(context);
  PlanState& plans = controller.plans();
  context.watch(plans);
  context.watch(controller.profile());  // The plan is the starting model's.
  context.watch(controller.clockDay());
  context.watch(controller.accountReadings());
  const Theme& theme = Theme::of(context);
  const TextStyle label = theme.monoLabel({.size = theme.type.monoHeader});
  const Date today = controller.clock().today();
  const bool hasPlan = plans.activePlanOnDay(day).has_value();
  const auto note = day == today ? clinicianPlanNote(controller.accountReadings().careSuggestion()) : std::nullopt;

  const Widget planLine = Row{.gap = 4}({
      Text{"PLAN", label},
      when(note, [](const QString& text) { return EmptyStateExplainer{text}; }),
      oneLine(plans.planSummary(day), {.color = hasPlan ? theme.ink : theme.inkSecondary}) | padding(8, 0) | expanded(),
      when(day == today && plans.planReviewDue(),
           TextButton{.label = "Still right",
                      .onPressed = [&context, &plans] { reportIfFailed(context, plans.confirmActivePlan()); },
                      .compact = true}),
      when(onChangePlan,
           TextButton{.label = hasPlan ? "Change" : "Set",
                      .onPressed = [&plans, change = onChangePlan, day = day] { change(plans.dayIntent(day)); },
                      .compact = true}),
  });
  return Column{.cross = Cross::stretch}({
             Text{relativeDayLabel(day, today).toUpper(), label} | bar(31) | key("timeline-top-day"),
             Divider{},
             planLine | bar(40) | key("timeline-plan-band"),
         }) |
         Box{.color = theme.surface, .radius = theme.radius.card, .border = Border{theme.line}};
}

}  // namespace tavi
