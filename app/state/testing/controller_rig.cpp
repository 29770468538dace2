#include "app/state/testing/controller_rig.h"

#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/state/tavi_controller.h"
#include "base/files.h"

namespace tavi {
namespace {

void require(const Result<>& result) {
  if (!result) throw std::runtime_error(result.error().message.toStdString());
}

}  // namespace

StartingModel exampleStartingModel(DateTime completedAt) {
  return {.bestWorkMarkers = {BestWorkMarker::deepFocus},
          .primaryDerailers = {TaviDerailer::contextSwitching},
          .currentIntention = TaviIntention::protectDeepWork,
          .protectionTarget = ProtectionTarget::deepCodingBlocks,
          .completedAt = completedAt};
}

ControllerRig::ControllerRig(DateTime now) : clock(now) { restart(); }

ControllerRig::~ControllerRig() = default;

StateAreas& ControllerRig::controller() { return *controller_; }

void ControllerRig::start() { controller_->start(); }

void ControllerRig::restart() {
  beforeRestart();
  controller_.reset();
  consents_.reset();
  account_.reset();
  store.reopen();
  AccountConfig config = backend_ ? AccountConfig{.apiBaseUrl = backend_->url(),
                                                  .identityUrl = backend_->identityProvider().url(),
                                                  .identityClientId = "0123456789abcdef0123456789abcdef",
                                                  .signInPort = 0,
                                                  .analyticsUrl = backend_->url(),
                                                  .analyticsKey = "project-key"}
                                  : AccountConfig();
  config.workContext = workContext;
  account_ = std::make_unique<AccountServices>(store.settings(), secrets, appSide, clock, config);
  consents_ = std::make_unique<ConsentServices>(*account_);
  const auto deliver = [this](const SystemNotification& notification) { notifications.push_back(notification); };
  controller_ =
      std::make_unique<TaviController>(StateServices{store.repository(), *account_, *consents_, clock, deliver});
  require(controller_->load());
}

FakeBackend& ControllerRig::connectBackend() {
  backend_ = std::make_unique<FakeBackend>();
  restart();
  return *backend_;
}

void ControllerRig::onboard(const StartingModel& model) { require(controller_->profile().writeStartingModel(model)); }

void ControllerRig::becomeHeavyUser(int count) {
  std::vector<CheckIn> checkIns;
  for (int age = count; age > 0; --age)
    checkIns.push_back(checkInAt(clock.now() - 52min * age).rated(1 + age % 5).mood(age % 32, age % 31));
  onboard();
  storeCheckIns(checkIns);
  useHistory(syntheticYear(clock.today()));
}

void ControllerRig::storeCheckIns(std::span<const CheckIn> checkIns) {
  require(store.store().writeCheckIns(checkIns));
  require(controller_->checkIns().load());
  controller_->conversations().load();
}

void ControllerRig::useHistory(std::shared_ptr<const ImportedHistory> history) {
  controller_->history().show(std::move(history));
}

void ControllerRig::breakJournal() { require(store.store().db().execute("PRAGMA query_only = ON")); }

void ControllerRig::breakSettingsFile() {
  require(removeFile(store.settings().path()));
  require(createFolder(store.settings().path()));
}

}  // namespace tavi
