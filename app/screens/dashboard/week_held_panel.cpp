#include "app/screens/dashboard/week_held_panel.h"

#include "app/design/design.h"
#include "app/screens/dashboard/aims/usual_day_card.h"
#include "app/screens/dashboard/checks/both_records_cards.h"
#include "app/screens/dashboard/week/sessions_in_flight_card.h"
#include "app/screens/dashboard/week/week_word_card.h"
#include "app/screens/dashboard/work/where_the_week_went.h"

namespace tavi {

bool figuresMatchInFlight(const HoldingMeasure& figures, const WeekLaneRecord& inFlight) {
  const WeekWordResult& word = figures.result;
  if (!word.figure || word.countedDays.empty()) return false;
  if (!inFlight.hasShownLanes() || !figures.hasLaneRecord) return false;
  if (inFlight.weekStart != word.weekStart) return false;
  return figures.peakInFlight == inFlight.peakInFlight && figures.peakDays == inFlight.peakDays;
}

Widget WeekHeldPanel::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets cards;
  if (view.projectTime) {
    cards.push_back(WhereTheWeekWentCard{*view.projectTime, DashboardRange::week, showClosingLine} |
                    key("week-held-where"));
  }
  if (figures) cards.push_back(WeekWordCard{*figures, keptRecord, onAnswer, clock} | key("weekly-review-week-word"));
  if (view.inFlight) {
    const bool matched = figures && figuresMatchInFlight(*figures, *view.inFlight);
    cards.push_back(SessionsInFlightCard{*view.inFlight, matched} | key("week-held-in-flight"));
  }
  if (view.usualDay) cards.push_back(UsualDayCard{view.usualDay} | key("week-held-usual-day"));
  if (!view.bothRecords.empty()) {
    Widgets rows{Text{"BOTH RECORDS", theme.monoLabel({.color = theme.inkSecondary})}};
    for (const BothRecordsRow& row : view.bothRecords) rows.insert(rows.end(), {Gap{14}, BothRecordsRows{row}});
    cards.push_back(Column{.cross = Cross::stretch}(std::move(rows)) | padding(20) |
                    SurfaceCard{.border = Border{theme.line}} | key("week-held-both-records"));
  }
  return Column{.cross = Cross::stretch}({
      Column{.gap = 12, .cross = Cross::stretch}(std::move(cards)),
      when(note,
           [&](const QString& text) {
             return Text{text, {.size = theme.type.footnote, .color = theme.inkSecondary}} | padding({.top = 10});
           }),
  });
}

}  // namespace tavi
