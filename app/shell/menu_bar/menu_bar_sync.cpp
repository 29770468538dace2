#include "app/shell/menu_bar/menu_bar_sync.h"

#include "app/readings/load/wellbeing/current_wellbeing.h"
#include "app/state/day_state.h"
#include "app/state/readings.h"
#include "app/state/settings_state.h"
#include "base/channels/status_item.h"
#include "base/numbers.h"

namespace tavi {
namespace {

namespace contract = channels::status_item;

contract::LiveDemand liveDemandOf(const LiveDemand& demand, SettleBellState bell) {
  return {.y = roundTo(demand.y, 3),
          .x = roundTo(demand.x, 3),
          .impulse = kLiveImpulses.id(demand.impulse),
          .awaiting = demand.awaiting > 0 ? std::optional(demand.awaiting) : std::nullopt,
          .stopped = kHaltKinds.id(demand.stopped),
          .bell = kSettleBellStates.id(bell)};
}

std::optional<contract::DayState> dayStateOf(const std::optional<DayStanding>& day) {
  if (!day) return std::nullopt;
  const QString firstThing = day->firstThing.value_or(QString());
  return contract::DayState{day->state, firstThing.isEmpty() ? std::nullopt : std::optional(firstThing)};
}

contract::AwayState awayStateOf(AwayStatus status, const std::optional<KeepAwakeGuard>& guard) {
  if (!guard) return {.state = kAwayStatuses.id(status)};
  return {.state = kAwayStatuses.id(status),
          .reason = kKeepAwakeReasons.id(guard->reason),
          .batteryPercent = guard->batteryPercent};
}

}  // namespace

MenuBarSync::MenuBarSync(Messenger messenger, StateAreas& controller, LiveServices& live,
                         const ValueNotifier<bool>& locked)
    : channel_(std::move(messenger), contract::kName), controller_(controller), live_(live), locked_(locked) {}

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
  channel_.invoke(contract::resolveFloatingCheckInPoint, {point.x, point.y, captured});
}

void MenuBarSync::pushPanels() {
  const SettingsState& settings = controller_.settings();
  const bool mayTell = !locked_.value();
  sendIfChanged(contract::setEnabled, settings.isOn(AppFlag::menuBarEnabled));

  loadBand_ = mayTell ? controller_.readings().loadBand() : LoadBand();
  pushTelemetry();

  const bool showsGauges = mayTell && settings.isOn(AppFlag::gaugesHudVisible);
  sendIfChanged(contract::setGaugesVisible, showsGauges);
  if (showsGauges) {
    if (const std::optional<Json>& gauges = controller_.readings().gaugesPayload())
      channel_.invoke(contract::updateGauges, *gauges);
  }

  sendIfChanged(contract::setDayState, mayTell ? dayStateOf(controller_.days().interferenceGate()) : std::nullopt);
  const ThemeMode theme = settings.themeMode();
  sendIfChanged(contract::setPanelsDark,
                theme == ThemeMode::system ? std::nullopt : std::optional(theme == ThemeMode::dark));
  sendIfChanged(contract::setFloatingCheckInVisible, settings.isOn(AppFlag::floatingCheckInHudVisible));
  sendIfChanged(contract::setFloatingCheckInMasked, settings.floatingCheckInMasked());
}

void MenuBarSync::pushTelemetry() {
  const std::pair telemetry(loadBand_, live_.liveDemandToday());
  if (std::exchange(lastTelemetry_, telemetry) == telemetry) return;
  channel_.invoke(contract::updateTelemetry, contract::Telemetry{loadBand_.toJson().members(), telemetry.second});
}

void MenuBarSync::pushLiveDemand() {
  pushTelemetry();
  channel_.invoke(contract::updateLiveDemand, liveDemandOf(live_.server().demand(), live_.workState().bell()));
}

void MenuBarSync::pushToolSignal() {
  const ToolSignalMonitor& monitor = live_.toolSignal();
  sendIfChanged(contract::setToolSignal, {kToolSignalStates.id(monitor.state()), monitor.menuLine()});
}

void MenuBarSync::pushAway() {
  const AwayController& away = live_.away();
  const std::optional<DateTime>& resumesAt = away.resumesAt().value();
  if (resumesAt || lastSent_.contains(contract::setAwayResumesAt.name)) {
    sendIfChanged(contract::setAwayResumesAt,
                  resumesAt ? std::optional(resumesAt->millisecondsSinceEpoch()) : std::nullopt);
  }
  sendIfChanged(contract::setAwayState, awayStateOf(away.status().value(), away.keepAwakeGuard().value()));
}

void MenuBarSync::sendIfChanged(const char* method, Json arguments) {
  const auto [last, isFirst] = lastSent_.try_emplace(method, arguments);
  if (!isFirst && std::exchange(last->second, arguments) == arguments) return;
  channel_.invoke(QString::fromLatin1(method), std::move(arguments));
}

}  // namespace tavi
