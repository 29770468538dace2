#include "app/design/charts/in_flight_lanes_chart.h"
#include "app/design/design.h"
#include "app/screens/day/bodies/day_bodies.h"
#include "base/numbers.h"
#include "base/wording.h"

namespace tavi {
namespace {

std::optional<QString> figureValue(WeekWordFigure figure, const std::optional<WeekLaneTotals>& totals) {
  if (!totals) return std::nullopt;
  switch (figure) {
    case WeekWordFigure::holding:
      if (!totals->holdingMinutes || totals->inFlightMinutes <= 0) break;
      return percentText(*totals->holdingMinutes, totals->inFlightMinutes) + " of the time in flight";
    case WeekWordFigure::vectoring: return formatCount(totals->prompts, "prompt");
    case WeekWordFigure::dispatch: return formatCount(totals->dispatchedSessions, "session") + " sent subagents";
    case WeekWordFigure::traffic:
      if (!totals->peakInFlight) break;
      return fmt("{} in flight at most", *totals->peakInFlight);
  }
  return std::nullopt;
}

Widget figuresRow(const RecordMetricRow& row, const Theme& theme) {
  const auto column = [&](const auto& figure) {
    return Column{.gap = 2}({
               metaLabelText(theme, QString(figure.label).toUpper()),
               Text{figureValue(figure.value, row.dayTotals).value_or("Not measured"),
                    theme.text.bodySmall.withColor(theme.ink), 2},
           }) |
           padding({.right = 10}) | expanded();
  };
  return Row{.cross = Cross::start, .children = each(kWeekWordFigures, column)};
}

Widget aboveUsualLine(const RecordMetricRow& row, const Theme& theme) {
  QStringList labels;
  for (const WeekWordFigure figure : row.aboveFigures) labels << kWeekWordFigures.label(figure);
  if (labels.empty()) return {};
  return Text{
      fmt("Above your own usual on this day: {}. The week's word is given on Monday, for the week.", labels.join(", ")),
      theme.text.bodySmall.withColor(theme.inkSecondary), 2};
}

}  // namespace

Widget dayInFlightBody(const DayDetailPanel& panel, const RecordMetricRow* row, const Theme& theme) {
  const QString label = formatWeekdayDayMonth(panel.day) + " · the day's row of the Week in Flight";
  if (!row || !row->dayRecord.hasShownLanes()) {
    return panel.isToday ? stillGatheringTodayNote(theme, label)
                         : dayNote(theme, label, "No sessions could be placed in the hours of this day.");
  }
  const Widget aboveUsual = aboveUsualLine(*row, theme);
  return Column{}({
      metaLabelText(theme, label),
      Gap{6},
      InFlightDayChart{row->dayRecord, inFlightLanesStyle(theme)} | flexible(),
      Gap{8},
      figuresRow(*row, theme),
      when(bool(aboveUsual), [&] { return Column{}({Gap{6}, aboveUsual}); }),
  });
}

}  // namespace tavi
