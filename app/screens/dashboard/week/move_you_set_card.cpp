#include "app/screens/dashboard/week/move_you_set_card.h"

#include "app/design/charts/in_flight_lanes_chart.h"
#include "app/design/design.h"
#include "app/metrics/lanes/lane_texts.h"
#include "app/readings/patterns/rhythm/kept_bird.h"

namespace tavi {

QString moveYouSetHeader(const MoveYouSet& move) {
  return ("The move you set · " + formatDaysFromTo(move.setAt, move.backOn)).toUpper();
}

std::optional<QString> moveYouSetTarget(const MoveYouSet& move) {
  if (!move.metricLabel || !move.targetText) return std::nullopt;
  return "You set " + move.metricLabel->toLower() + " at " + *move.targetText + ".";
}

Widget MoveYouSetCard::build(Context& context) const {
  if (!record.hasShownLanes()) return {};
  const Theme& theme = Theme::of(context);
  const auto summary = laneDaySummary(record);
  const auto target = moveYouSetTarget(move);
  Widgets children{
      Heading{moveYouSetHeader(move),
              {.family = FontFamily::mono,
               .size = theme.type.monoDetail,
               .letterSpacing = 1.1,
               .color = theme.inkSecondary}},
      Gap{4},
      Text{move.title + ", set " + keptAimLabel(move.setAt),
           {.family = FontFamily::serif, .size = theme.type.headline, .height = 1.2, .color = theme.ink}},
      Gap{6},
      Text{"Back on " + formatWeekdayDayMonth(move.backOn) +
               ", the first Monday Review after the week you set it in has closed.",
           {.size = theme.type.cardBody, .color = theme.inkSecondary}},
      Gap{16},
      InFlightLanesChart{record, inFlightLanesStyle(theme)},
  };
  if (summary)
    children.insert(children.end(),
                    {Gap{10}, Text{*summary, theme.mono({.color = theme.ink, .size = theme.type.footnote})}});
  for (Widget& row : laneDayRowWidgets(weekLaneDayRows(record, now.localDate()), theme))
    children.push_back(std::move(row));
  if (target)
    children.insert(children.end(),
                    {Gap{6}, Text{*target, theme.mono({.color = theme.inkSecondary, .size = theme.type.footnote})}});
  return Column{.cross = Cross::stretch}(std::move(children)) | padding(20, 18) |
         SurfaceCard{.border = Border{theme.line}} | key("move-you-set");
}

}  // namespace tavi
