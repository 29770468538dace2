#include "app/shell/menu_bar/menu_bar_commands.h"

#include "app/account/account_services.h"
#include "app/state/check_in_state.h"
#include "app/state/day_notice_scheduler.h"
#include "app/state/profile_state.h"
#include "app/state/settings_state.h"
#include "base/channels/status_item.h"

namespace tavi {
namespace {

namespace contract = channels::status_item;

std::optional<MoodPoint> pointIn(const Json& arguments) {
  const auto x = arguments.get<int>("x");
  const auto y = arguments.get<int>("y");
  if (!x || !y) return std::nullopt;
  return MoodPoint{*x, *y};
}

bool succeeded(const Result<>& change) {
  if (!change) logLine("[menu-bar] a setting was not saved: {}", change.error().message);
  return change.ok();
}

}  // namespace

MenuBarCommands::MenuBarCommands(Messenger messenger, StateAreas& controller, LiveServices& live,
                                 HostNavigation& navigation, NotificationClient& notifications)
    : controller_(controller), notifications_(notifications), channel_(std::move(messenger), contract::kName) {
  handleMenuCalls(navigation);
  handleAwayCalls(live.away());
  channel_.on(contract::bellTapped, [&live](const Json&) { live.workState().bellTapped(); });
}

void MenuBarCommands::handleMenuCalls(HostNavigation& navigation) {
  SettingsState& settings = controller_.settings();
  channel_.on(contract::checkIn, [this](const Json&) { checkInRequested.emit(std::nullopt); });
  channel_.on(contract::toggleGauges, [&settings](const Json&) {
    succeeded(settings.set(AppFlag::gaugesHudVisible, !settings.isOn(AppFlag::gaugesHudVisible)));
  });
  channel_.on(contract::toggleFloatingCheckIn, [this, &settings](const Json&) {
    setFloatingCheckInVisible(!settings.isOn(AppFlag::floatingCheckInHudVisible));
  });
  channel_.on(contract::showFloatingCheckIn, [this](const Json&) {
    if (isOnboarded()) setFloatingCheckInVisible(true);
  });
  channel_.on(contract::moodSelected, [this](const Json& arguments) {
    if (const auto point = pointIn(arguments); point && isOnboarded()) addMoodPoint(*point);
  });
  channel_.on(contract::openFullCheckIn, [this](const Json& arguments) {
    if (const auto point = pointIn(arguments)) checkInRequested.emit(point);
  });
  channel_.on(contract::mainWindowOpened, [this](const Json& arguments) { onMainWindowOpened(arguments); });
  channel_.on(contract::openToday, [&navigation](const Json&) { navigation.pendingRoute.set(AppRoute::dayMorning); });
  channel_.on(contract::openConnections,
              [&navigation](const Json&) { navigation.pendingRoute.set(AppRoute::connections); });
}

void MenuBarCommands::handleAwayCalls(AwayController& away) {
  channel_.on(contract::stepAway, [&away](const Json&) { away.stepAway(); });
  channel_.on(contract::awayReturnCandidate,
              [&away](const Json& arguments) { away.onReturnCandidate(ReturnCandidate::fromHostCall(arguments)); });
  for (const ChannelMethod<>& method : {contract::awayScreenUnlocked, contract::endAway})
    channel_.on(method, [&away](const Json&) { away.userReturned(); });
  channel_.on(contract::keepAwakeGuard,
              [&away](const Json& arguments) { away.onKeepAwakeGuard(KeepAwakeGuard::fromHostCall(arguments)); });
}

bool MenuBarCommands::isOnboarded() const { return controller_.profile().startingModel().has_value(); }

void MenuBarCommands::setFloatingCheckInVisible(bool visible) {
  if (!succeeded(controller_.settings().set(AppFlag::floatingCheckInHudVisible, visible))) return;
  controller_.account().usage.track(
      visible ? TelemetryEvent::floatingCheckinShown : TelemetryEvent::floatingCheckinDismissed,
      {{"trigger", kTelemetryTriggers.id(TelemetryTrigger::menuBar)}});
}

// The panel has shown the point as taken by now, so it is told otherwise; the window may be closed, so a failure goes
// to the desktop too.
void MenuBarCommands::addMoodPoint(MoodPoint point) {
  const Result<CheckIn> added = controller_.checkIns().addMoodPoint(point, TelemetrySurface::floatingPane);
  if (added) return;
  logLine("[menu-bar] a check-in was not saved: {}", added.error().message);
  channel_.invoke(contract::floatingCheckInNotSaved, {point.x, point.y});
  notifications_.deliverNotification({"Your check-in wasn't saved", added.error().message});
}

void MenuBarCommands::onMainWindowOpened(const Json& arguments) {
  controller_.dayNotices().markDayNoticeWindowOpened();
  const TelemetryTrigger trigger =
      kTelemetryTriggers.fromId(arguments.get<QString>("trigger")).value_or(TelemetryTrigger::menuBar);
  controller_.account().usage.track(TelemetryEvent::mainWindowOpened, {{"trigger", kTelemetryTriggers.id(trigger)}});
}

}  // namespace tavi
