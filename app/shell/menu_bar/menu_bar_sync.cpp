#include "app/shell/menu_bar/menu_bar_sync.h"

#include "base/numbers.h"

namespace tavi {
namespace {

Json liveDemandPayload(const LiveDemand& demand, SettleBellState bell) {
  return JsonObject{{"y", roundTo(demand.y, 3)},
                    {"x", roundTo(demand.x, 3)},
                    {"impulse", omitIfNull(kLiveImpulses.id(demand.impulse))},
                    {"awaiting", onlyIf(demand.awaiting > 0, demand.awaiting)},
                    {"stopped", omitIfNull(kHaltKinds.id(demand.stopped))},
                    {"bell", kSettleBellStates.id(bell)}};
}

Json dayStatePayload(const std::optional<DayStanding>& day) {
  if (!day) return {};
  const QString firstThing = day->firstThing.value_or(QString());
  return JsonObject{{"state", day->state}, {"firstThing", onlyIf(!firstThing.isEmpty(), firstThing)}};
}

Json awayStatePayload(AwayStatus status, const std::optional<KeepAwakeGuard>& guard) {
  if (!guard) return JsonObject{{"state", kAwayStatuses.id(status)}};
  return JsonObject{{"state", kAwayStatuses.id(status)},
                    {"reason", kKeepAwakeReasons.id(guard->reason)},
                    {"batteryPercent", omitIfNull(guard->batteryPercent)}};
}

}  // namespace

MenuBarSync::MenuBarSync(Messenger messenger, TaviController& controller, LiveServices& live,
                         const ValueNotifier<bool>& locked)
    : channel_(std::move(messenger), "korvia/status_item"), controller_(controller), live_(live), locked_(locked) {}

void MenuBarSync::start() {
  const auto follow = [this](const ChangeNotifier& source, void (MenuBarSync::*push)()) {
    subscriptions_.push_back(source.listen([this, push] { (this->*push)(); }));
  };
  follow(live_.toolSignal(), &MenuBarSync::pushToolSignal);
  follow(live_.server(), &MenuBarSync::pushLiveDemand);
  follow(live_.workState(), &MenuBarSync::pushLiveDemand);
  follow(live_.away().status(), &MenuBarSync::pushAway);
  follow(live_.away().resumesAt(), &MenuBarSync::pushAway);
  follow(live_.away().keepAwakeGuard(), &MenuBarSync::pushAway);
  follow(controller_, &MenuBarSync::pushPanels);
  follow(locked_, &MenuBarSync::pushPanels);

  pushPanels();
  pushAway();
  pushToolSignal();
}

void MenuBarSync::resolveFloatingCheckInPoint(MoodPoint point, bool captured) {
  channel_.invoke("resolveFloatingCheckInPoint", JsonObject{{"x", point.x}, {"y", point.y}, {"captured", captured}});
}

void MenuBarSync::pushPanels() {
  const SettingsState& settings = controller_.settings();
  const bool mayTell = !locked_.value();
  sendIfChanged("setEnabled", settings.isOn(AppFlag::menuBarEnabled));

  loadBand_ = mayTell ? controller_.readings().loadBand() : LoadBand();
  pushTelemetry();

  const bool showsGauges = mayTell && settings.isOn(AppFlag::gaugesHudVisible);
  sendIfChanged("setGaugesVisible", showsGauges);
  if (showsGauges) {
    if (const std::optional<Json>& gauges = controller_.readings().gaugesPayload())
      channel_.invoke("updateGauges", *gauges);
  }

  sendIfChanged("setDayState", mayTell ? dayStatePayload(controller_.days().interferenceGate()) : Json());
  sendIfChanged("setFloatingCheckInVisible", settings.isOn(AppFlag::floatingCheckInHudVisible));
  sendIfChanged("setFloatingCheckInMasked", settings.floatingCheckInMasked());
}

void MenuBarSync::pushTelemetry() {
  const std::pair telemetry(loadBand_, live_.liveDemandToday());
  if (std::exchange(lastTelemetry_, telemetry) == telemetry) return;
  JsonObject payload = loadBand_.toJson().members();
  payload.set("severity", telemetry.second);
  channel_.invoke("updateTelemetry", std::move(payload));
}

void MenuBarSync::pushLiveDemand() {
  pushTelemetry();
  channel_.invoke("updateLiveDemand", liveDemandPayload(live_.server().demand(), live_.workState().bell()));
}

void MenuBarSync::pushToolSignal() {
  const ToolSignalMonitor& monitor = live_.toolSignal();
  sendIfChanged("setToolSignal",
                JsonObject{{"state", kToolSignalStates.id(monitor.state())}, {"line", monitor.menuLine()}});
}

void MenuBarSync::pushAway() {
  const AwayController& away = live_.away();
  const std::optional<DateTime>& resumesAt = away.resumesAt().value();
  if (resumesAt || lastSent_.contains("setAwayResumesAt")) {
    sendIfChanged("setAwayResumesAt", resumesAt ? Json(resumesAt->millisecondsSinceEpoch()) : Json());
  }
  sendIfChanged("setAwayState", awayStatePayload(away.status().value(), away.keepAwakeGuard().value()));
}

void MenuBarSync::sendIfChanged(const QString& method, Json arguments) {
  const auto [last, isFirst] = lastSent_.try_emplace(method, arguments);
  if (!isFirst && std::exchange(last->second, arguments) == arguments) return;
  channel_.invoke(method, std::move(arguments));
}

}  // namespace tavi
