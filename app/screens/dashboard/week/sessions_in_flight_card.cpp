#include "app/screens/dashboard/week/sessions_in_flight_card.h"

#include "app/design/charts/in_flight_lanes_chart.h"
#include "app/design/design.h"
#include "app/metrics/lanes/lane_texts.h"

namespace tavi {

Widget SessionsInFlightCard::build(Context& context) const {
  if (!record.hasShownLanes()) return {};
  const Theme& theme = Theme::of(context);
  const auto summary = laneDaySummary(record, summaryFlag);
  Widgets children{
      Text{"SESSIONS IN FLIGHT", theme.monoLabel({.color = theme.inkSecondary})},
      Gap{12},
      InFlightLanesChart{record, inFlightLanesStyle(theme)},
  };
  if (summary) children.insert(children.end(), {Gap{10}, Text{*summary, theme.mono({.color = theme.ink})}});
  for (Widget& row : laneDayRowWidgets(weekLaneDayRows(record), theme)) children.push_back(std::move(row));
  return Column{.cross = Cross::stretch}(std::move(children)) | padding(18, 16) |
         SurfaceCard{.border = Border{theme.line}} | key("sessions-in-flight");
}

}  // namespace tavi
