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

// What a start does before its gates: it takes the instance lock and, when no other copy holds it, moves the sandbox's
// data and begins to open the journal on a thread, with the key that the Keychain reads ahead. The program makes it
// with the App's preparation, before the application object, so that the journal has opened by the time the gates
// ask for it.
struct LaunchOpening {
  LaunchOpening(const platform::SecretStore& secrets, DateTime now);
  ~LaunchOpening();

  InstanceLock instanceLock;
  std::unique_ptr<JournalOpenedAhead> journalAhead;  // Until the first opening takes it.
};

// One run of the App, from its gates to its end. The window always ends up with the app or with a screen that says what
// is in the way; nothing of the journal is opened before the instance lock, and nothing shown before the app lock's
// switch has been read.
class Launch {
 public:
  // Without an opening made ahead, the gates make their own.
  Launch(AppEmbedding embedding, AppEnvironment environment, std::unique_ptr<LaunchOpening> opening = nullptr);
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
  std::unique_ptr<LaunchOpening> opening_;
  std::unique_ptr<RecoveryGate> recoveryGate_;
  std::unique_ptr<WorkRecordRepository> repository_;
  std::unique_ptr<AppServices> services_;
  std::optional<Future<bool>> lockIsOn_;  // The app lock's switch, read from the journal's opening on.
  Timer slowStart_{environment_.clock};
  TaskScope tasks_;
};

}  // namespace tavi
