#include "host/status_item/status_item_controller.h"

#include "host/status_item/tray.h"

namespace tavi::host {
namespace {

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
      channel_(std::move(messenger), "korvia/status_item"),
      gaugesPanel_(desktop),
      floatingCheckInPanel_(desktop),
      floatingCheckInBridge_(channel_, floatingCheckInPanel_, window, [this] { activateApp(kMenuTrigger); }),
      keepAwake_(desktop,
                 [this](const std::optional<KeepAwakeBlock>& block) { channel_.invoke("keepAwakeGuard", block); }) {
  handleMenuCalls();
  channel_.on("updateGauges", [this](const Json& payload) {
    if (payload.isObject()) gaugesPanel_.store().update(payload);
  });
  channel_.on("setKeepAwake", [this](const Json& wanted) { keepAwake_.setWanted(wanted.isTrue()); });
  channel_.handle("sampleUserInput", [this](const Json&) { return sampleUserInput(); });

  sources_.push_back(desktop.tray.clicks.listen([this] { channel_.invoke("showFloatingCheckIn"); }));
  sources_.push_back(desktop.tray.choices.listen([this](MenuAction action) { choose(action); }));
  sources_.push_back(desktop.power.changes.listen([this] { refreshTray(); }));
  sources_.push_back(desktop.session.events.listen([this](platform::SessionEvent event) { onSessionEvent(event); }));
}

bool StatusItemController::isInTray() const { return enabled_ && desktop_.tray.isAvailable(); }

void StatusItemController::activateApp(const QString& trigger) {
  window_.bringToFront();
  channel_.invoke("mainWindowOpened", JsonObject{{"trigger", trigger}});
}

void StatusItemController::handleMenuCalls() {
  const auto on = [this](const QString& method, std::function<void(const Json&)> apply) {
    channel_.on(method, [this, apply](const Json& arguments) {
      apply(arguments);
      refreshTray();
    });
  };
  on("setEnabled", [this](const Json& enabled) { enabled_ = enabled.as<bool>().value_or(true); });
  on("setToolSignal", [this](const Json& signal) { menu_.toolSignalLine = signal.get<QString>("line"); });
  on("setGaugesVisible", [this](const Json& visible) {
    menu_.gaugesVisible = visible.isTrue();
    gaugesPanel_.setShown(visible.isTrue());
  });
  on("setFloatingCheckInVisible", [this](const Json& visible) {
    menu_.floatingCheckInVisible = visible.isTrue();
    floatingCheckInPanel_.setShown(visible.isTrue());
  });
  on("setDayState", [this](const Json& day) {
    menu_.dayState = day.get<QString>("state");
    menu_.dayFirstThing = day.get<QString>("firstThing", {});
    gaugesPanel_.store().setDayState(menu_.dayState.value_or(QString()));
  });
  on("setAwayState", [this](const Json& away) {
    menu_.awayStatus = (away.isObject() ? away["state"] : away).as<QString>().value_or("off");
    menu_.awayRelease = away.as<KeepAwakeBlock>();
  });
  on("setAwayResumesAt", [this](const Json& at) {
    const auto sinceEpoch = at.as<std::int64_t>();
    menu_.awayResumesAt = sinceEpoch ? DateTime::tryFromMilliseconds(*sinceEpoch) : std::nullopt;
  });
}

void StatusItemController::choose(MenuAction action) {
  const auto send = [this](const char* method) { channel_.invoke(method); };
  const auto openAndSend = [&](const char* method) {
    activateApp(kMenuTrigger);
    send(method);
  };
  switch (action) {
    case MenuAction::openConnections: return openAndSend("openConnections");
    case MenuAction::checkIn: return openAndSend("checkIn");
    case MenuAction::openToday: return openAndSend("openToday");
    case MenuAction::toggleGauges: return send("toggleGauges");
    case MenuAction::toggleFloatingCheckIn: return send("toggleFloatingCheckIn");
    case MenuAction::stepAway: return send("stepAway");
    case MenuAction::endAway: return send("endAway");
    case MenuAction::openApp: return activateApp(kMenuTrigger);
    case MenuAction::quit: return quit_();
  }
}

void StatusItemController::refreshTray() {
  if (!enabled_) return desktop_.tray.setItem(std::nullopt);
  desktop_.tray.setItem(TrayItem{.marked = menu_.toolSignalLine.has_value(),
                                 .menu = buildMenu(menu_, desktop_.power.reading().onBattery)});
}

// The App decides from these whether the user is back.
void StatusItemController::onSessionEvent(platform::SessionEvent event) {
  using enum platform::SessionEvent;
  if (event == unlocked) channel_.invoke("awayScreenUnlocked");
  if (event == screenSaverStopped || event == didWake) {
    channel_.invoke("awayReturnCandidate", JsonObject{{"locked", desktop_.session.isLocked()},
                                                      {"idleSeconds", omitIfNull(idleSeconds(desktop_.windows))}});
  }
}

// Telling a key press from a movement of the pointer would take watching the keys, so any input counts as deliberate.
Json StatusItemController::sampleUserInput() const {
  const QString frontId = desktop_.windows.frontApp().value_or(platform::FrontApp()).id;
  return JsonObject{{"deliberateIdleSeconds", omitIfNull(idleSeconds(desktop_.windows))},
                    {"locked", desktop_.session.isLocked()},
                    {"frontmostBundleId", onlyIf(!frontId.isEmpty(), frontId)}};
}

}  // namespace tavi::host
