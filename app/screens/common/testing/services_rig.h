#pragma once

#include "app/desktop/app_lock.h"
#include "app/desktop/host_navigation.h"
#include "app/desktop/login_item_client.h"
#include "app/desktop/notification_client.h"
#include "app/live/live_services.h"
#include "app/mcp/mcp_connection_store.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/common/testing/screen_rig.h"
#include "base/channels/login_item.h"
#include "base/channels/notifications.h"
#include "platform/launcher.h"
#include "platform/picture_sharing.h"
#include "platform/secret_store.h"
#include "platform/testing/fake_desktop.h"
#include "platform/testing/fake_folder_watcher.h"
#include "platform/testing/fake_process_table.h"
#include "platform/testing/fake_screen_saver.h"

namespace tavi {

// A ScreenRig that shows its views under real ScreenServices too, over a fake desktop and a stand-in for the host.
class ServicesRig : public ScreenRig {
 public:
  explicit ServicesRig(DateTime now = DateTime::local(2025, 3, 5, 12));
  ~ServicesRig() override;

  // Built at first use and again after a restart. Nothing in them is started.
  const ScreenServices& services();

  platform::FakeLauncher launcher;
  platform::FakeAuthenticator authenticator;
  platform::FakeLoginItem loginItem;
  platform::FakeNotifications systemNotifications;
  platform::FakeProcessTable processes;
  platform::FakeFolderWatcher folders;
  platform::FakeScreenSaver screenSaver;
  platform::FakePictureSharing sharing;
  ValueNotifier<bool> inForeground{true};

 private:
  struct Built;

  Widget inScope(Widget frame) override;
  void beforeRestart() override;

  MethodChannel notificationHost_{hostSide, channels::notifications::kName};
  MethodChannel loginItemHost_{hostSide, channels::login_item::kName};
  std::unique_ptr<Built> built_;
};

}  // namespace tavi
