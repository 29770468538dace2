#include "app/screens/dashboard/dashboard_signals.h"

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/dashboard/signals/demand_card.h"
#include "app/screens/dashboard/signals/friction_panel.h"
#include "app/screens/dashboard/signals/zone_map_panel.h"
#include "app/state/tavi_controller.h"

namespace tavi {
namespace {

constexpr char kDemandSource[] = "demand_band";

// Records the start of the way to fix a missing reading, then takes it.
Callback connectStep(TaviController& controller, Callback step) {
  if (!step) return {};
  return [&controller, step] {
    controller.account().usage.track(TelemetryEvent::connectToolsStarted, {{"source", kDemandSource}});
    step();
  };
}

}  // namespace

Widget demandCard(const DashboardBuild& build) {
  TaviController& controller = build.controller;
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
  TaviController& controller = build.controller;
  return ZoneMapPanel{.checkIns = controller.checkIns().earliestFirst(),
                      .range = build.range,
                      .today = build.through,
                      .finding = controller.readings().moodReadingDetail()};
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

}  // namespace tavi
