#include "app/screens/dashboard/signals/waste_weeks_card.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kInset = 20;
constexpr double kWeekLineSize = 11.5;

}  // namespace

Widget FailedCallsWeekByWeekCard::build(Context& context) const {
  if (counts.weeks.empty()) return {};
  const Theme& theme = Theme::of(context);
  const TextStyle weekLine =
      theme.mono({.color = theme.inkSecondary, .size = kWeekLineSize}).with({.weight = 500, .letterSpacing = 1.1});
  return Column{}({
             Text{kWeekByWeekTitle, theme.text.titleMedium},
             Gap{10},
             each(counts.weeks,
                  [&](const WasteWeek& week) { return Text{weekRowCaption(week), weekLine} | padding({.bottom = 5}); }),
             when(weeksListedCaption(counts), [&](const QString& line) { return Text{line, theme.monoLabel()}; }),
         }) |
         padding(kInset) | padding(18) | SurfaceCard{.radius = theme.radius.card, .border = Border{theme.line}};
}

}  // namespace tavi
