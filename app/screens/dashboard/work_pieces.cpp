#include "app/screens/dashboard/work_pieces.h"

#include "app/model/move_response.h"
#include "app/screens/dashboard/dashboard_cards.h"
#include "app/screens/dashboard/work/day_state_map.h"
#include "app/screens/dashboard/work/failed_calls_card.h"
#include "app/screens/dashboard/work/leverage_panel.h"
#include "app/screens/dashboard/work/receipts_panel.h"
#include "app/screens/dashboard/work/where_the_week_went.h"
#include "app/state/check_in_state.h"
#include "app/state/history_state.h"
#include "app/state/plan_state.h"
#include "app/state/state_areas.h"
#include "app/state/work_readings.h"
#include "base/clock.h"
#include "base/wording.h"

namespace tavi {
namespace {

// Nothing while a run is under way or there is nothing to read.
Callback importAction(HistoryState& history) {
  if (!history.importRunAllowed()) return {};
  return [&history] { history.runHistoryImport(); };
}

// One change is offered a week, and taken up under the key of that week.
QString tryKeyFor(Date today) { return "try-this-week-" + today.weekStart().key(); }

// What was taken up this week, with the measure that was fixed when it was.
std::optional<ExperimentProposal> takenUpThisWeek(const Json& response) {
  const Json& measure = response["preregistered"];
  const auto stored = MoveResponse::fromStored(response);
  const WorkRemedy* remedy = stored ? remedyBySlug(stored->slug) : nullptr;
  if (!remedy) return std::nullopt;
  return ExperimentProposal{
      .move = *remedy,
      .value = {.metric = stored->metric, .value = stored->value, .window = measure.get("window", QString())}};
}

std::optional<TryThisWeekSuggestion> weekSuggestion(StateAreas& controller) {
  PlanState& plans = controller.plans();
  const Date today = controller.clock().today();
  const QString key = tryKeyFor(today);
  const JsonObject responses = plans.moveResponses();
  std::optional<ExperimentProposal> measure = takenUpThisWeek(responses[key]);
  const bool tryingNow = measure.has_value();
  if (!measure) measure = controller.workReadings().weekMove().best;
  if (!measure) return std::nullopt;
  std::optional<QString> lastRunNote;
  for (const MoveResponse& earlier : answeredMoves(responses)) {
    if (earlier.slug != measure->move.slug || earlier.at.localDate().weekStart() == today.weekStart()) continue;
    lastRunNote = "You ran it in the week of " + formatDayMonth(earlier.at.localDate().weekStart()) + ".";
    break;
  }
  return TryThisWeekSuggestion{
      .id = key,
      .weekStart = today.weekStart(),
      .title = measure->move.title,
      .label = "TRY THIS WEEK",
      .measure = *measure,
      .lastRunNote = lastRunNote,
      .tryingNow = tryingNow,
      .onTry = [&plans, key, proposal = *measure] { return readyTask(plans.acceptProposal(key, proposal)); },
  };
}

}  // namespace

Widget dayStateMapPanel(const DashboardBuild& build) {
  StateAreas& controller = build.controller;
  const Date today = controller.clock().today();
  const int weeks = daysOf(build.range) <= 30 ? 8 : 13;
  const Date start = dayStateMapStart(today, weeks);
  const auto checkIns = controller.checkIns().between(start, today);
  const auto openDay = build.actions.openTimelineAt;
  return DayStateMap{.checkIns = {checkIns.begin(), checkIns.end()},
                     .today = today,
                     .weeks = weeks,
                     .focusDays = daysOf(build.range),
                     .onOpenDay = openDay,
                     .onCheckIn = checkInSitsWithTheMap(build) ? build.actions.checkIn : Callback()};
}

Widget whereTheWeekWentPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::week && build.range != DashboardRange::month) return {};
  return WhereTheWeekWentCard{.comparison = build.controller.workReadings().projectTimeComparison(build.range),
                              .range = build.range,
                              .showClosingLine = true};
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
  return FailedCallsCard{counts, importAction(build.controller.history()), weekSuggestion(build.controller)};
}

Widget receiptsPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::year) return {};
  const RecordFigures& record = build.controller.workReadings().recordFigures();
  if (record.isEmpty) return {};
  return ReceiptsPanel{record};
}

}  // namespace tavi
