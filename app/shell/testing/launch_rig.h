#pragma once

#include "app/shell/start/launch.h"
#include "app/store/work_record_repository.h"
#include "base/channels/status_item.h"
#include "base/testing/scratch.h"
#include "platform/testing/fake_desktop.h"
#include "platform/testing/fake_folder_watcher.h"
#include "platform/testing/fake_process_table.h"
#include "platform/testing/fake_screen_saver.h"
#include "platform/testing/fake_secret_store.h"
#include "ui/testing/ui_driver.h"

namespace tavi {

// The whole App in a scratch home, on a fake desktop and clock, with a host that only listens.
class LaunchRig {
 public:
  LaunchRig();
  ~LaunchRig();

  // Works on the journal as an earlier launch would have. Not while the App runs.
  void prepareJournal(const std::function<void(WorkRecordRepository&)>& change);
  // As a user who has seen the window's first-run tour, unless asked otherwise.
  void onboard(bool tourSeen = true);

  // Each returns once the App has nothing more to do.
  UiDriver& launch() { return launchWith(secrets); }
  // With `openedAhead`, the lock is taken and the journal's opening begun before the App, as the program does.
  UiDriver& launchWith(platform::SecretStore& keychain, bool openedAhead = false);
  void quit();
  void settle();
  void hostCalls(const QString& channel, const QString& method, const Json& arguments = {});
  void menuCalls(const QString& method, const Json& arguments = {}) {
    hostCalls(channels::status_item::kName, method, arguments);
  }

  // The arguments of each call of that method so far.
  const std::vector<Json>& sent(const QString& method) { return sent_[method]; }

  const ScratchHome home;
  FakeClock clock{DateTime::local(2025, 3, 5, 12)};
  platform::FakeSecretStore secrets;
  platform::FakeLauncher launcher;
  platform::FakeAuthenticator authenticator;
  platform::Appearance appearance;
  platform::FakeScreenSaver screenSaver;
  ValueNotifier<bool> inForeground{true};
  AccountConfig accountConfig;
  QString loginItemStatus = "unavailable";  // What the host answers of launch at login.
  int quits = 0;
  // Called with the driver after each frame that `settle` runs.
  std::function<void(const UiDriver&)> onFrame;

 private:
  void listenOn(const char* channel, std::initializer_list<const char*> methods);

  platform::FakeProcessTable processes_;
  platform::FakeFolderWatcher folders_;
  const std::pair<Messenger, Messenger> messengers_ = Messenger::connectedPair();
  std::deque<MethodChannel> hostChannels_;
  std::map<QString, std::vector<Json>> sent_;
  ValueNotifier<Widget> root_;
  std::optional<Launch> launch_;
  std::optional<UiDriver> ui_;
};

}  // namespace tavi
