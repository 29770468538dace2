#pragma once

#include "app/shell/app_environment.h"
#include "app/shell/start/instance_lock.h"
#include "app/store/opening/cipher_key.h"
#include "ui/window/embedded_app.h"

namespace tavi {

class AppServices;
class JournalOpenedAhead;
class RecoveryGate;
class WorkRecordRepository;

// One run of the App, from its gates to its end. The window always ends up with the app or with a screen that says what
// is in the way; nothing of the journal is opened before the instance lock, and nothing shown before the app lock's
// switch has been read.
class Launch {
 public:
  Launch(AppEmbedding embedding, AppEnvironment environment);
  // Takes the tree down, then ends the services.
  ~Launch();

 private:
  Task<> passGates();
  // With the journal's key as the gate read it, or else read afresh.
  Task<> runApplication(std::optional<StoredCipherKey> stored = {});
  Task<> bootApp();

  void proceedWith(Task<> step);
  void show(Widget root);
  void showGate(Widget screen);
  void showBootFailure(const QString& reason);
  void reveal(const QString& path);

  const AppEmbedding embedding_;
  const AppEnvironment environment_;
  InstanceLock instanceLock_;
  std::unique_ptr<JournalOpenedAhead> journalAhead_;  // Until the first opening takes it.
  std::unique_ptr<RecoveryGate> recoveryGate_;
  std::unique_ptr<WorkRecordRepository> repository_;
  std::unique_ptr<AppServices> services_;
  std::optional<Future<bool>> lockIsOn_;  // The app lock's switch, read from the journal's opening on.
  Timer slowStart_{environment_.clock};
  TaskScope tasks_;
};

}  // namespace tavi
