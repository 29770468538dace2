#include "app/screens/dashboard/dashboard_signals.h"

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/design/design.h"
#include "app/readings/load/attention/flow_windows.h"
#include "app/screens/check_in/commitment_quote_card.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/dashboard/signals/demand_card.h"
#include "app/screens/dashboard/signals/friction_panel.h"
#include "app/screens/dashboard/signals/run_heading_card.h"
#include "app/screens/dashboard/signals/sleep_cards.h"
#include "app/screens/dashboard/signals/zone_map_panel.h"
#include "app/state/check_in_state.h"
#include "app/state/heavy_run_reading.h"
#include "app/state/plan_state.h"
#include "app/state/readings.h"
#include "app/state/sleep_state.h"
#include "app/state/state_areas.h"
#include "app/state/telemetry_state.h"
#include "app/studies/consent_services.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr char kDemandSource[] = "demand_band";

// The health series are the account's, and are read only while cloud sync is granted: the grant is what switches the
// health source on.
bool healthEnabled(const StateAreas& controller) { return controller.consents().switches.cloudSyncGranted(); }

// Records the start of the way to fix a missing reading, then takes it.
Callback connectStep(StateAreas& controller, Callback step) {
  if (!step) return {};
  return [&controller, step] {
    controller.account().usage.track(TelemetryEvent::connectToolsStarted, {{"source", kDemandSource}});
    step();
  };
}

// The run card with its answers, which open a dialog or the coach.
struct RunHeading {
  AskCoach askCoach;

  static StatePtr createState();
};

class RunHeadingState final : public State<RunHeading> {
  Widget build(Context& context) override {
    StateAreas& controller = TaviControllerScope::read(context);
    const auto& heavy = controller.readings().heavyRun();
    if (!heavy) return {};
    PlanState& plans = controller.plans();
    const Date today = controller.clock().today();
    const auto push = plans.declaredPush();
    const bool ask = !push && !plans.pushAskDeclined();
    const AskCoach& askCoach = widget().askCoach;
    const auto toCoach = [askCoach](ShellIntent intent) {
      return askCoach ? Callback([askCoach, intent] { askCoach(intent); }) : Callback();
    };
    const int daysLeft = push ? push->daysLeft(today) : 0;
    const int daysOverdue = push ? push->daysOverdue(today) : 0;
    return RunHeadingCard{
        .run = heavy->run,
        .projectSpread = heavy->projectSpread,
        .evidence = heavy->evidence,
        .lastSimilarRun = heavy->lastSimilarRun,
        .declaredPush = push,
        .daysOverdue = daysOverdue,
        .daysLeft = daysLeft,
        .onNameFinishLine = ask ? Callback([this] { tasks().start(nameFinishLine()); }) : Callback(),
        .onDontAsk = ask ? Callback([this, &plans] { report(plans.declinePushAsk()); }) : Callback(),
        .onShipped = [this, &plans] { report(plans.closeDeclaredPush()); },
        .onTalk =
            push ? toCoach(daysLeft > 0 ? ShellIntent(PushOpenIntent{push->what, daysLeft})
                                        : ShellIntent(PushReviewIntent{push->what, push->expectedEnd, daysOverdue}))
                 : Callback(),
        .onTalkThrough = toCoach(CardIntent{heavy->run.days, heavy->run.historyDays}),
    };
  }

  Task<> nameFinishLine() {
    StateAreas& controller = TaviControllerScope::read(context());
    const auto line = co_await showCommitmentQuoteCard(context(), controller.clock().today());
    if (line) report(controller.plans().declarePush(line->what, line->due));
  }

  void report(const Result<>& stored) {
    if (!stored) showSnackMessage(context(), "That could not be saved. Nothing changed.");
  }
};

StatePtr RunHeading::createState() { return std::make_unique<RunHeadingState>(); }

}  // namespace

Widget runHeadingCard(const DashboardBuild& build) {
  if (!build.controller.readings().heavyRun()) return {};
  return RunHeading{build.actions.askCoach} | key("run-heading-card");
}

Widget demandCard(const DashboardBuild& build) {
  StateAreas& controller = build.controller;
  TelemetryState& telemetry = controller.telemetry();
  const auto items = gaugeStrip(telemetry.demandBucketsByTime());
  const DashboardActions& actions = build.actions;
  const auto openConnections = actions.openConnections;
  const auto showPane = actions.showPane;
  return DemandCard{
             .items = items.empty() ? std::nullopt : std::optional(items),
             .availability = telemetry.demandAvailability(),
             .onConnect = connectStep(
                 controller, openConnections ? Callback([openConnections] { openConnections(false); }) : Callback()),
             .onTurnOnSync = connectStep(controller, actions.openSettingsFocus),
             .onSignIn = connectStep(
                 controller, showPane ? Callback([showPane] { showPane(TelemetryPane::profile); }) : Callback()),
             .onNoticeShown =
                 [&controller] {
                   trackInsightSurfaced(controller.account().usage, controller.account().settings,
                                        {.type = "demand_hud", .surface = "dashboard"});
                 },
             .onPreviewRestored =
                 [&controller] {
                   controller.account().usage.track(TelemetryEvent::demandPreviewRestored, {{"source", kDemandSource}});
                 },
         } |
         key("demand-card");
}

Widget flowZonesPanel(const DashboardBuild& build) {
  StateAreas& controller = build.controller;
  return ZoneMapPanel::of(controller.checkIns().earliestFirst(), build.range, build.through,
                          controller.readings().moodReadingDetail());
}

Widget frictionClockPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::month && build.range != DashboardRange::quarter) return {};
  TelemetryState& telemetry = build.controller.telemetry();
  // The hours are read when the range is first shown on a day, and the panel comes once they have arrived; the read
  // notifies only after it has waited, so it does not build again from here.
  telemetry.refreshFrictionFor(build.range);
  const DayFrictionSummary& summary = telemetry.frictionSummaryFor(build.range);
  if (!summary.friction.isDrawable()) return {};
  return FrictionByHourPanel{summary};
}

Widget weekByDayPanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::week) return {};
  const bool enabled = healthEnabled(build.controller);
  WeekByDayPanel panel{enabled, enabled ? build.controller.sleep().sleepRangeNights() : std::nullopt};
  if (!panel.isShown()) return {};
  return panel;
}

Widget nightBeforePanel(const DashboardBuild& build) {
  if (build.range != DashboardRange::week) return {};
  const bool enabled = healthEnabled(build.controller);
  NightBeforeCard card{enabled ? build.controller.sleep().nightBeforeRows() : std::nullopt, enabled};
  if (!card.isShown()) return {};
  return card;
}

void askForTheWeeksNights(StateAreas& controller) {
  controller.sleep().loadSleepRangeNights();
  controller.sleep().loadNightBeforeRows();
}

}  // namespace tavi
