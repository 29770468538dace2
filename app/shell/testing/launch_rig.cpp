#include "app/shell/testing/launch_rig.h"

#include "app/state/testing/controller_rig.h"
#include "app/store/open_journal_store.h"
#include "base/channels/login_item.h"
#include "base/channels/notifications.h"
#include "base/channels/status_item.h"
#include "base/channels/window_control.h"
#include "base/testing/testing.h"
#include "ui/core/builders.h"

namespace tavi {

LaunchRig::LaunchRig() {
  namespace item = channels::status_item;
  listenOn(item::kName,
           {item::setEnabled.name, item::setGaugesVisible.name, item::updateGauges.name, item::updateTelemetry.name,
            item::updateLiveDemand.name, item::setDayState.name, item::setFloatingCheckInVisible.name,
            item::setPanelsDark.name, item::setFloatingCheckInMasked.name, item::resolveFloatingCheckInPoint.name,
            item::floatingCheckInNotSaved.name, item::setToolSignal.name, item::setAwayState.name,
            item::setAwayResumesAt.name, item::setKeepAwake.name, item::setFloatingCheckInDemoFrame.name,
            item::demoLiveDemand.name, item::demoFloatingCheckInPulse.name, item::endFloatingCheckInDemo.name});
  listenOn(channels::window_control::kName, {channels::window_control::setResizeLocked.name});
  listenOn(channels::notifications::kName, {channels::notifications::deliver.name});
  hostChannels_.back().handle(channels::notifications::requestAuthorization, [](const Json&) { return Json(true); });
  hostChannels_.emplace_back(messengers_.first, channels::login_item::kName)
      .handle(channels::login_item::status, [this](const Json&) { return Json(loginItemStatus); });
}

LaunchRig::~LaunchRig() = default;

void LaunchRig::listenOn(const char* channel, std::initializer_list<const char*> methods) {
  MethodChannel& host = hostChannels_.emplace_back(messengers_.first, channel);
  for (const char* method : methods)
    host.on(method, [this, method](const Json& arguments) { sent_[method].push_back(arguments); });
}

void LaunchRig::prepareJournal(const std::function<void(WorkRecordRepository&)>& change) {
  const StoreOpenResult opened = waitFor(openJournalStore(secrets, clock));
  ASSERT_TRUE(opened);
  (*opened)->settings().setValue("mcp_local_port", 0);
  change(**opened);
}

void LaunchRig::onboard(bool tourSeen) {
  prepareJournal([this, tourSeen](WorkRecordRepository& journal) {
    ASSERT_TRUE(journal.store().writeStartingModel(exampleStartingModel(clock.now())));
    if (tourSeen) journal.settings().setValue("shell_tour_seen", true);
  });
}

UiDriver& LaunchRig::launchWith(platform::SecretStore& keychain, bool openedAhead) {
  quit();
  std::unique_ptr<LaunchOpening> opening =
      openedAhead ? std::make_unique<LaunchOpening>(keychain, clock.now()) : nullptr;
  launch_.emplace(AppEmbedding{messengers_.second, [this](Widget root) { root_.set(std::move(root)); }},
                  AppEnvironment{clock,
                                 keychain,
                                 launcher,
                                 authenticator,
                                 appearance,
                                 {processes_, folders_, screenSaver},
                                 inForeground,
                                 [this] { ++quits; },
                                 accountConfig},
                  std::move(opening));
  ui_.emplace(Watch{root_, [this] { return root_.value(); }}, DriverOptions{.size = {1200, 760}, .clock = &clock});
  settle();
  return *ui_;
}

void LaunchRig::quit() {
  ui_.reset();
  launch_.reset();
  drainEvents();
  sent_.clear();
}

void LaunchRig::settle() {
  // A frame may start work whose end asks for another frame.
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    if (onFrame) onFrame(*ui_);
    drainEvents();
    ui_->settle();
  }
}

void LaunchRig::hostCalls(const QString& channel, const QString& method, const Json& arguments) {
  MethodChannel(messengers_.first, channel).invoke(method, arguments);
  settle();
}

}  // namespace tavi
