#include "app/screens/today/today_pane.h"

#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/today/day_stages.h"
#include "app/screens/today/plan_card.h"
#include "app/screens/today/stale_feed_notice.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr double kColumnWidth = kPaneColumnWidth;

}  // namespace

Widget TodayPane::build(Context& context) const {
  const StateAreas& controller = TaviControllerScope::read(context);
  context.watch(controller.clockDay());
  const Date today = controller.clock().today();
  return Column{.cross = Cross::stretch}({
             PaneHeading{formatWeekdayDayMonth(today)},
             Gap{10},
             when(toolSignal, [&] { return StaleFeedNotice{*toolSignal, onOpenConnections}; }),
             PlanCard{today, onChangePlan},
             Gap{18},
             // Keyed, so that what the user asked of one day does not carry into the next.
             DayStages{today, openDayClose, onCheckIn, onOpenDay, onWalkThrough} | key(today.key()),
         }) |
         maxWidth(kColumnWidth) | aligned(Alignment::top) | ScrollView{.padding = {28, 28, 28, 40}};
}

}  // namespace tavi
