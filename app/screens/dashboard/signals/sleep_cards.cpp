#include "app/screens/dashboard/signals/sleep_cards.h"

#include "app/design/design.h"
#include "app/screens/dashboard/signals/sleep_panels.h"

namespace tavi {
namespace {

Widget sleepCard(const QString& title, Widget panel, const char* name, Context& context) {
  return Column{.cross = Cross::stretch}({
             Heading{title, Theme::of(context).text.titleMedium},
             Gap{10},
             std::move(panel),
         }) |
         key(name);
}

}  // namespace

bool WeekByDayPanel::isShown() const {
  return healthEnabled && nights && !nights->readings.empty() && nights->recordedCount() > 0;
}

Widget WeekByDayPanel::build(Context& context) const {
  if (!isShown()) return {};
  return sleepCard("The week, by day", SleepRangePanel{nights, Theme::of(context).prose}, "week-by-day", context);
}

bool NightBeforeCard::isShown() const { return healthEnabled && rows && !rows->rows.empty(); }

Widget NightBeforeCard::build(Context& context) const {
  if (!isShown()) return {};
  return sleepCard("The night before, beside the day", NightBeforePanel{*rows, Theme::of(context).prose},
                   "night-before", context);
}

}  // namespace tavi
