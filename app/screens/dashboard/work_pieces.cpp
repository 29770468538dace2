#include "app/screens/dashboard/work_pieces.h"

#include "app/screens/dashboard/work/day_state_map.h"
#include "app/screens/dashboard/work/failed_calls_card.h"
#include "app/screens/dashboard/work/leverage_panel.h"
#include "app/screens/dashboard/work/receipts_panel.h"
#include "app/screens/dashboard/work/where_the_week_went.h"
#include "app/state/tavi_controller.h"

namespace tavi {
namespace {

// Nothing while a run is under way or there is nothing to read.
Callback importAction(HistoryState& history) {
  if (!history.importRunAllowed()) return {};
  return [&history] { history.runHistoryImport(); };
}

}  // namespace

Widget dayStateMapPanel(const DashboardBuild& build) {
  TaviController& controller = build.controller;
  const Date today = controller.clock().today();
  const int weeks = daysOf(build.range) <= 30 ? 8 : 13;
  const Date start = dayStateMapStart(today, weeks);
  const auto checkIns = controller.checkIns().between(start, today);
  const auto openDay = build.actions.openTimelineAt;
  return DayStateMap{.checkIns = {checkIns.begin(), checkIns.end()},
                     .today = today,
                     .weeks = weeks,
                     .focusDays = daysOf(build.range),
                     .onOpenDay = openDay};
}

Widget whereTheWeekWentPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::week && build.range != DashboardRange::month) return {};
  return WhereTheWeekWentCard{build.controller.workReadings().projectTimeComparison(build.range), build.range, true};
}

Widget leveragePanel(const DashboardBuild& build) {
  using enum DashboardRange;
  if (build.range != week && build.range != month && build.range != quarter) return {};
  return LeveragePanel{build.controller.workReadings().leverageSource(build.range), build.range,
                       importAction(build.controller.history())};
}

Widget failedCallsPanel(const DashboardBuild& build) {
  const WasteCountedReport& counts = build.controller.workReadings().failedCallsReport();
  const WasteCountedSilence silence = counts.counted.silence;
  if (silence != WasteCountedSilence::none && silence != WasteCountedSilence::nothingReadable) return {};
  return FailedCallsCard{counts, importAction(build.controller.history())};
}

Widget receiptsPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::year) return {};
  const RecordFigures& record = build.controller.workReadings().recordFigures();
  if (record.isEmpty) return {};
  return ReceiptsPanel{record};
}

}  // namespace tavi
