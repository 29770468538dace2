#pragma once

#include "app/desktop/app_lock.h"
#include "app/desktop/host_navigation.h"
#include "app/desktop/login_item_client.h"
#include "app/desktop/notification_client.h"
#include "app/live/live_services.h"
#include "app/mcp/mcp_connection_store.h"
#include "platform/launcher.h"
#include "platform/picture_sharing.h"
#include "ui/core/context.h"

namespace tavi {

// What screens need beyond the central state. All of it outlives the tree.
struct ScreenServices {
  platform::Launcher& launcher;
  platform::SecretStore& secrets;
  Messenger messenger;
  HostNavigation& navigation;
  NotificationClient& notifications;
  LoginItemClient& loginItem;
  AppLock& appLock;
  LiveServices& live;
  McpConnectionStore& mcpConnections;
  platform::PictureSharing& sharing;
  // Whether the app is the one in front. Without it, it is.
  const ValueNotifier<bool>* inForeground = nullptr;
};

// Places the services in the tree, above the overlay, so that dialogs find them too.
struct ScreenServicesScope {
  const ScreenServices& services;
  Widget child;

  // Watches nothing: a view watches the notifiers that it reads.
  static const ScreenServices& of(const Context& context);

  Widget build(Context&) const { return child | provide(&services); }
};

}  // namespace tavi
