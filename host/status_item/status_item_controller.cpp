#include "host/status_item/status_item_controller.h"

#include "base/channels/status_item.h"
#include "host/status_item/tray.h"

namespace tavi::host {
namespace {

namespace contract = channels::status_item;

constexpr char kMenuTrigger[] = "menu_bar";

std::optional<double> idleSeconds(platform::WindowSystem& windows) {
  const auto idle = windows.idleTime();
  return idle ? std::optional(std::chrono::duration<double>(*idle).count()) : std::nullopt;
}

}  // namespace

StatusItemController::StatusItemController(Messenger messenger, const Desktop& desktop, MainWindow& window,
                                           Callback quit)
    : desktop_(desktop),
      window_(window),
      quit_(std::move(quit)),
      channel_(std::move(messenger), contract::kName),
      gaugesPanel_(desktop),
      floatingCheckInPanel_(desktop),
      floatingCheckInBridge_(channel_, floatingCheckInPanel_, window, [this] { activateApp(kMenuTrigger); }),
      keepAwake_(desktop, [this](const std::optional<KeepAwakeBlock>& block) {
        channel_.invoke(contract::keepAwakeGuard, Json(block));
      }) {
  handleMenuCalls();
  channel_.on(contract::updateGauges, [this](const Json& payload) {
    if (payload.isObject()) gaugesPanel_.store().update(payload);
  });
  channel_.on(contract::setPanelsDark, [this](const Json& dark) {
    chosenDark_ = dark.as<bool>();
    for (FloatingPanel* panel : std::initializer_list<FloatingPanel*>{&gaugesPanel_, &floatingCheckInPanel_})
      panel->setChosenDark(chosenDark_);
    refreshTray();
  });
  channel_.on(contract::setKeepAwake, [this](const Json& wanted) { keepAwake_.setWanted(wanted.isTrue()); });
  channel_.handle(contract::sampleUserInput, [this](const Json&) { return sampleUserInput(); });

  sources_.push_back(desktop.tray.clicks.listen([this] { channel_.invoke(contract::showFloatingCheckIn); }));
  sources_.push_back(desktop.tray.choices.listen([this](MenuAction action) { choose(action); }));
  sources_.push_back(desktop.power.changes.listen([this] { refreshTray(); }));
  sources_.push_back(desktop.appearance.settings.listen([this] { refreshTray(); }));
  sources_.push_back(desktop.session.events.listen([this](platform::SessionEvent event) { onSessionEvent(event); }));
  checks_.start(checkScreenSaver());
}

Task<> StatusItemController::checkScreenSaver() {
  const bool available = co_await desktop_.screenSaver.isAvailable();
  if (menu_.screenSaverMissing == !available) co_return;
  menu_.screenSaverMissing = !available;
  refreshTray();
}

bool StatusItemController::isInTray() const { return enabled_ && desktop_.tray.isAvailable(); }

void StatusItemController::activateApp(const QString& trigger) {
  window_.bringToFront();
  channel_.invoke(contract::mainWindowOpened, {trigger});
}

void StatusItemController::handleMenuCalls() {
  const auto on = [this](const auto& method, std::function<void(const Json&)> apply) {
    channel_.on(method, [this, apply](const Json& arguments) {
      apply(arguments);
      refreshTray();
    });
  };
  on(contract::setEnabled, [this](const Json& enabled) { enabled_ = enabled.as<bool>().value_or(true); });
  on(contract::setToolSignal, [this](const Json& signal) { menu_.toolSignalLine = signal.get<QString>("line"); });
  on(contract::setGaugesVisible, [this](const Json& visible) {
    menu_.gaugesVisible = visible.isTrue();
    gaugesPanel_.setShown(visible.isTrue());
  });
  on(contract::setFloatingCheckInVisible, [this](const Json& visible) {
    menu_.floatingCheckInVisible = visible.isTrue();
    floatingCheckInPanel_.setShown(visible.isTrue());
  });
  on(contract::setDayState, [this](const Json& day) {
    menu_.dayState = day.get<QString>("state");
    menu_.dayFirstThing = day.get<QString>("firstThing", {});
    gaugesPanel_.store().setDayState(menu_.dayState.value_or(QString()));
  });
  on(contract::setAwayState, [this](const Json& away) {
    menu_.awayStatus = (away.isObject() ? away["state"] : away).as<QString>().value_or("off");
    menu_.awayRelease = away.as<KeepAwakeBlock>();
  });
  on(contract::setAwayResumesAt, [this](const Json& at) {
    const auto sinceEpoch = at.as<std::int64_t>();
    menu_.awayResumesAt = sinceEpoch ? DateTime::tryFromMilliseconds(*sinceEpoch) : std::nullopt;
  });
}

void StatusItemController::choose(MenuAction action) {
  const auto send = [this](const ChannelMethod<>& method) { channel_.invoke(method); };
  const auto openAndSend = [&](const ChannelMethod<>& method) {
    activateApp(kMenuTrigger);
    send(method);
  };
  switch (action) {
    case MenuAction::openConnections: return openAndSend(contract::openConnections);
    case MenuAction::checkIn: return openAndSend(contract::checkIn);
    case MenuAction::openToday: return openAndSend(contract::openToday);
    case MenuAction::toggleGauges: return send(contract::toggleGauges);
    case MenuAction::toggleFloatingCheckIn: return send(contract::toggleFloatingCheckIn);
    case MenuAction::stepAway:
      send(contract::stepAway);
      // Should it fail to start, the entry says so from then on.
      return checks_.start(checkScreenSaver());
    case MenuAction::endAway: return send(contract::endAway);
    case MenuAction::openApp: return activateApp(kMenuTrigger);
    case MenuAction::quit: return quit_();
  }
}

void StatusItemController::refreshTray() {
  if (!enabled_) return desktop_.tray.setItem(std::nullopt);
  desktop_.tray.setItem(TrayItem{.marked = menu_.toolSignalLine.has_value(),
                                 .menu = buildMenu(menu_, desktop_.power.reading().onBattery),
                                 .dark = chosenDark_.value_or(desktop_.appearance.settings.value().dark)});
}

// The App decides from these whether the user is back.
void StatusItemController::onSessionEvent(platform::SessionEvent event) {
  using enum platform::SessionEvent;
  if (event == unlocked) channel_.invoke(contract::awayScreenUnlocked);
  if (event == screenSaverStopped || event == didWake) {
    channel_.invoke(contract::awayReturnCandidate,
                    {.locked = desktop_.session.isLocked(), .idleSeconds = idleSeconds(desktop_.windows)});
  }
}

// Telling a key press from a movement of the pointer would take watching the keys, so any input counts as deliberate.
Json StatusItemController::sampleUserInput() const {
  const QString frontId = desktop_.windows.frontApp().value_or(platform::FrontApp()).id;
  return contract::InputSample{.deliberateIdleSeconds = idleSeconds(desktop_.windows),
                               .locked = desktop_.session.isLocked(),
                               .frontmostBundleId = frontId.isEmpty() ? std::nullopt : std::optional(frontId)};
}

}  // namespace tavi::host
