#pragma once

#include "base/channel.h"
#include "base/notifier.h"
#include "ui/core/context.h"

namespace tavi {

namespace platform {
class Launcher;
class PictureSharing;
class SecretStore;
}  // namespace platform

class AppLock;
class HostNavigation;
class LiveServices;
class LoginItemClient;
class McpConnectionStore;
class NotificationClient;

// What screens need beyond the central state, each declared here alone: a screen includes what it uses. All of it
// outlives the tree.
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
