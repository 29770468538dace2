#pragma once

#include <span>

#include "app/account/account_services.h"
#include "app/state/tavi_controller.h"
#include "app/store/testing/scratch_store.h"
#include "app/studies/consent_services.h"
#include "base/testing/fake_clock.h"
#include "base/testing/scratch.h"
#include "platform/testing/fake_secret_store.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {

// Deep focus, context switching, protecting deep work and deep coding blocks; completed at the given time.
StartingModel exampleStartingModel(DateTime completedAt);

// The real central state in a scratch home, over a real journal, a fake clock and a fake Keychain.
// It is loaded but not started, and has no backend until `connectBackend`. A step that fails throws.
class ControllerRig {
 public:
  explicit ControllerRig(DateTime now = DateTime::local(2025, 3, 5, 12));
  virtual ~ControllerRig();

  TaviController& controller() { return *controller_; }
  TaviController* operator->() { return controller_.get(); }

  // As the next launch would. References into the controller, the store and the services die.
  void restart();
  // Restarts with this backend's address. The sync grant is `rig->consents().switches`' to give.
  FakeBackend& connectBackend();

  void onboard() { onboard(exampleStartingModel(clock.now())); }
  void onboard(const StartingModel& model);
  // Replaces the stored check-ins, and reads them and the conversations again.
  void storeCheckIns(std::span<const CheckIn> checkIns);
  // Shows this history without a run: `historyOf(…)` or `syntheticYear(…)`.
  void useHistory(std::shared_ptr<const ImportedHistory> history);
  // Onboarded, with a check-in every 52 minutes back from now and the synthetic year: what the screens' benchmarks
  // measure on.
  void becomeHeavyUser(int checkIns = 10'000);
  // Makes every later write to the database, or to the settings file, fail.
  void breakJournal();
  void breakSettingsFile();

  // Where the user's own tools are read from, from the next restart on.
  WorkContextConfig workContext;

  const ScratchHome home;
  FakeClock clock;
  ScratchStore store;
  platform::FakeSecretStore secrets;
  const std::pair<Messenger, Messenger> messengers = Messenger::connectedPair();
  const Messenger& hostSide = messengers.first;
  const Messenger& appSide = messengers.second;
  std::vector<SystemNotification> notifications;

 private:
  // For a rig that holds more on top of the controller.
  virtual void beforeRestart() {}

  std::unique_ptr<FakeBackend> backend_;
  std::unique_ptr<AccountServices> account_;
  std::unique_ptr<ConsentServices> consents_;
  std::unique_ptr<TaviController> controller_;
};

}  // namespace tavi
