#include "app/screens/dashboard/dashboard_record.h"

#include "app/design/design.h"
#include "app/metrics/metric_day_window.h"
#include "app/readings/load/dashboard/meetings_texts.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/dashboard/record/flight_plates_panel.h"
#include "app/screens/dashboard/record/meetings_panel.h"
#include "app/screens/dashboard/record/record_panels.h"
#include "app/screens/dashboard/record/trend_panels.h"
#include "app/screens/dashboard/record/year_panels.h"
#include "app/screens/past_days/days_so_far_card.h"
#include "app/screens/past_days/last_month_payoff.h"
#include "app/state/dashboard_state.h"
#include "app/state/history_state.h"
#include "app/state/import_walk_state.h"
#include "app/state/record_readings.h"
#include "app/state/state_areas.h"
#include "app/state/work_readings.h"

namespace tavi {
namespace {

// While no answers model the year, its days placed from the quietest to the heaviest, with the offer to walk through a
// few of them.
struct DaysSoFarPanel {
  YearLook look;

  static StatePtr createState();
};

class DaysSoFarPanelState final : public State<DaysSoFarPanel> {
  Widget build(Context& scope) override {
    const YearLook& look = widget().look;
    StateAreas& controller = TaviControllerScope::read(scope);
    scope.watch(controller.importWalk());  // A walk that is stopped or answered takes the offer away.
    const bool walkable = !controller.importWalk().importBeats().empty();
    return DaysSoFarCard{
        .fit = look.fit,
        .days = look.days,
        .answered = look.answeredDays,
        .onAsk = walkable ? Callback([this, &controller] {
          tasks().start(startImportWalk(context(), controller, controller.importWalk().importBeats()));
        })
                          : Callback(),
        .framed = false,
    };
  }
};

StatePtr DaysSoFarPanel::createState() { return std::make_unique<DaysSoFarPanelState>(); }

}  // namespace

Widget reflectionQuestionCards(const DashboardBuild& build) {
  const AskCoach& askCoach = build.actions.askCoach;
  Widgets cards;
  for (const WorkDivergence& pair : build.controller.recordReadings().divergences()) {
    if (pair.state != WorkDivergenceState::diverging || !askCoach) continue;
    cards.push_back(ReflectionQuestionsCard{pair, [askCoach, drift = driftSentence(pair)](QString question) {
                                              askCoach(DivergenceIntent{drift, question});
                                            }});
  }
  if (cards.empty()) return {};
  return Column{.gap = 12, .cross = Cross::stretch}(std::move(cards));
}

Widget flightPlatesPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::week) return {};
  const ImportedHistory& history = build.controller.history().importedHistory();
  if (!history.isLoaded()) return {};
  const HistoryFigurePanel* plates = MetricDayWindow::of(history).historyFiguresFor(build.through);
  if (!plates || plates->figures.empty()) return {};
  return ImportedSpanPanel{*plates};
}

Widget meetingsDayPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::month && build.range != DashboardRange::quarter) return {};
  const CalendarHourShape& shape = build.controller.recordReadings().meetingsShape();
  if (!meetingsSessionsSentence(shape) && !meetingsCompactionSentence(shape)) return {};
  return MeetingsDayPanel{shape};
}

Widget recordChaptersPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::year) return {};
  const RecordFigures& record = build.controller.workReadings().recordFigures();
  if (record.isEmpty) return {};
  return ChaptersPanel{record, build.actions.openTimelineAt, build.controller.history().unloadedHistoryStores()};
}

Widget projectsMapPanel(const DashboardBuild& build) {
  if (build.controller.recordReadings().projectsMap(build.range).projects.stars.size() < 2) return {};
  return ProjectsMapPanel{build.range} | key(QString("projects-") + kDashboardRanges[build.range].id);
}

Widget trendRowsPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::quarter && build.range != DashboardRange::year) return {};
  const auto& model = build.controller.dashboard().dashboardModel(build.range);
  return TrendRowsPanel{model ? model->trendRows : std::vector<MetricTrend>(), build.range,
                        build.controller.recordReadings().medianTrend(build.range)};
}

Widget whatChangedPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::month) return {};
  const auto& model = build.controller.dashboard().dashboardModel(build.range);
  WhatChangedPanel panel{model ? model->sinceMove : std::vector<MetricPeriodComparison>(), build.range,
                         build.controller.recordReadings().medianThenNow(build.range)};
  if (panel.changes.empty() && panel.comparison.figures.empty()) return {};
  return panel;
}

Widget yearLookPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::month) return {};
  const YearLook& look = build.controller.recordReadings().yearLook();
  if (look.fit.bands.empty()) return look.days.size() < 2 ? Widget() : Widget(DaysSoFarPanel{look});
  return YearLookPanel{.look = look};
}

}  // namespace tavi
