#pragma once

#include <span>

#include "app/account/account_services.h"
#include "app/state/account_readings.h"
#include "app/state/aims_state.h"
#include "app/state/calendar_state.h"
#include "app/state/check_in_state.h"
#include "app/state/conversation_state.h"
#include "app/state/dashboard_state.h"
#include "app/state/day_around_session.h"
#include "app/state/day_notice_scheduler.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/history_upload.h"
#include "app/state/import_walk_state.h"
#include "app/state/notice_state.h"
#include "app/state/plan_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "app/state/record_readings.h"
#include "app/state/settings_state.h"
#include "app/state/sleep_state.h"
#include "app/state/state_areas.h"
#include "app/state/sync_state.h"
#include "app/state/telemetry_state.h"
#include "app/state/week_state.h"
#include "app/state/work_readings.h"
#include "app/state/workload_state.h"
#include "app/store/testing/scratch_store.h"
#include "app/studies/consent_services.h"
#include "base/testing/fake_clock.h"
#include "base/testing/scratch.h"
#include "platform/testing/fake_secret_store.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {

class TaviController;

// Deep focus, context switching, protecting deep work and deep coding blocks; completed at the given time.
StartingModel exampleStartingModel(DateTime completedAt);

// The real central state in a scratch home, over a real journal, a fake clock and a fake Keychain.
// It is loaded but not started, and has no backend until `connectBackend`. A step that fails throws.
class ControllerRig {
 public:
  explicit ControllerRig(DateTime now = DateTime::local(2025, 3, 5, 12));
  virtual ~ControllerRig();

  // Every area, as screens read them.
  StateAreas& controller();
  StateAreas* operator->() { return &controller(); }
  // Starts what runs by itself, as the app does after loading.
  void start();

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
