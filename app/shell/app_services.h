#pragma once

#include "app/account/account_services.h"
#include "app/coach/coach_services.h"
#include "app/desktop/app_lock.h"
#include "app/desktop/host_navigation.h"
#include "app/desktop/login_item_client.h"
#include "app/desktop/notification_client.h"
#include "app/desktop/window_clients.h"
#include "app/live/live_services.h"
#include "app/mcp/mcp_connection_store.h"
#include "app/mcp/tools/mcp_tool_context.h"
#include "app/screens/common/screen_services.h"
#include "app/shell/app_environment.h"
#include "app/shell/menu_bar/menu_bar_commands.h"
#include "app/shell/menu_bar/menu_bar_sync.h"
#include "app/state/tavi_controller.h"
#include "app/store/work_record_repository.h"
#include "app/studies/consent_services.h"
#include "platform/launcher.h"
#include "platform/picture_sharing.h"
#include "platform/secret_store.h"

namespace tavi {

// Every long-lived service, each built once, on those before it. What it is given outlives it.
class AppServices {
 public:
  AppServices(WorkRecordRepository& repository, Messenger messenger, const AppEnvironment& environment);

  // Reads the journal and the app lock's switch, then starts what runs by itself. It waits for no network. After a
  // failure nothing runs, and the services must not be used. `lockIsOn` is the switch as read ahead, if it was.
  Task<Result<>> start(std::optional<Future<bool>> lockIsOn = {});

  const AppEnvironment& environment;
  const Messenger messenger;
  AccountServices account;
  ConsentServices consents{account};
  HostNavigation navigation{messenger, account.config.webAppHost};
  NotificationClient notifications{messenger, navigation};
  LoginItemClient loginItem{messenger};
  WindowControlClient windowControl{messenger};
  SessionActivityClient sessionActivity{messenger};
  AppLock appLock{environment.secrets, environment.authenticator};
  TaviController controller;
  LiveServices live{liveDependenciesOf(controller, messenger, environment.watched)};
  CoachServices coach{controller, messenger};
  McpToolContext mcpToolRunner{controller};
  McpConnectionStore mcpConnections{account.settings, controller.repository().store().accessLog(), mcpToolRunner,
                                    account.usage, environment.clock};
  const std::unique_ptr<platform::PictureSharing> pictureSharing =
      platform::systemPictureSharing(messenger, environment.launcher);
  const ScreenServices forScreens{environment.launcher,
                                  environment.secrets,
                                  messenger,
                                  navigation,
                                  notifications,
                                  loginItem,
                                  appLock,
                                  live,
                                  mcpConnections,
                                  *pictureSharing,
                                  &environment.inForeground};

  // Engaged at launch only, and until the user has proved who they are.
  ValueNotifier<bool> locked{true};
  // While the app is in the background, or the user's session is not on the screen.
  ValueNotifier<bool> unwatched;

  MenuBarSync menuBar{messenger, controller, live, locked};
  MenuBarCommands menuBarCommands{messenger, controller, live, navigation, notifications};

 private:
  // While a request is open, where it stands is read again every few minutes.
  static constexpr Duration kSupportRefreshPeriod = 3min;
  void followSupportRequests();
  void followTheUser();
  // What the agents' tools build on their first call, built ahead.
  Task<> prepareAgentTools();
  Task<> offerBellIfPhoneIsThere();

  std::vector<Subscription> subscriptions_;
  Timer supportRefresh_{environment.clock};
  TaskScope tasks_;
};

}  // namespace tavi
