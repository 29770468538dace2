#include "app/screens/timewarp/timewarp_button.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/timewarp/timewarp_panel.h"
#include "app/state/check_in_state.h"
#include "app/state/conversation_state.h"
#include "app/state/plan_state.h"
#include "app/state/state_areas.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr int kCheckInsNeeded = 10;
constexpr Duration kCountedSpan = elapsedDays(364);

int countRecentCheckIns(std::span<const CheckIn> earliestFirst, DateTime now) {
  return int(std::ranges::upper_bound(earliestFirst, now, {}, &CheckIn::at) -
             std::ranges::lower_bound(earliestFirst, now - kCountedSpan, {}, &CheckIn::at));
}

}  // namespace

Widget TimewarpButton::build(Context& context) const {
  StateAreas& controller = TaviControllerScope::read(context);
  context.watch(controller.checkIns());
  context.watch(controller.clockDay());
  const int count = countRecentCheckIns(controller.checkIns().earliestFirst(), controller.clock().now());
  const bool enabled = count >= kCheckInsNeeded;
  const Callback open = [&context, &controller, onUnpack = onUnpack] {
    showTimewarp(context, [&controller](int days) { return timewarpReadForPeriod(controller, days); }, onUnpack);
  };
  return TextButton{.label = "Timewarp", .icon = Icon::history, .onPressed = open, .enabled = enabled} |
         tooltip(enabled ? "Replay this period"
                         : fmt("Timewarp needs {} check-ins ({} so far)", kCheckInsNeeded, count));
}

TimewarpRead timewarpReadForPeriod(StateAreas& controller, int days) {
  const ConversationState& conversations = controller.conversations();
  std::vector<TimewarpMarker> markers;
  for (const ConversationSummary& log : conversations.conversationLogsByTime()) {
    markers.push_back({log.startedAt, conversations.conversationTitle(log)});
  }
  for (const PlanRecord& plan : controller.plans().plans()) {
    if (plan.wasInForce()) markers.push_back({plan.effectiveDate, "Plan: " + plan.planText});
  }
  for (const AcceptedMove& move : controller.plans().committedMoves()) {
    markers.push_back({.at = move.at, .label = "Move: " + move.title, .isMove = true});
  }
  return TimewarpReader().read(controller.checkIns().earliestFirst(), bandLabelsOr("—"), days, controller.clock().now(),
                               markers);
}

}  // namespace tavi
