#pragma once

#include "host/bridges/activity_monitor.h"
#include "host/bridges/calendar_bridge.h"
#include "host/bridges/clipboard_image_bridge.h"
#include "host/bridges/deep_link_bridge.h"
#include "host/bridges/local_llm_bridge.h"
#include "host/bridges/login_item_bridge.h"
#include "host/bridges/notification_bridge.h"
#include "host/bridges/window_bridges.h"
#include "host/desktop.h"
#include "host/main_window.h"
#include "host/status_item/status_item_controller.h"

namespace tavi::host {

// The native side of the program: the main window and every bridge, all in place before the App makes its first call.
class Host {
 public:
  // `quit` ends the program; it is called when the window closes and nothing is left to reach the program by.
  Host(const Messenger& messenger, const Desktop& desktop, Callback quit);

  MainWindow& window() { return window_; }
  StatusItemController& statusItem() { return statusItem_; }

  void openUrls(const QStringList& urls);
  // For a second start of the program: brings back a window that was closed to the tray. False when it is still open.
  bool reopen();

 private:
  void onWindowClosed();

  Callback quit_;
  MainWindow window_;
  WindowControlBridge windowControl_;
  SessionActivityBridge sessionActivity_;
  NotificationBridge notifications_;
  ActivityMonitor activity_;
  LocalLlmBridge localLlm_;
  CalendarBridge calendar_;
  DeepLinkBridge deepLinks_;
  ClipboardImageBridge clipboardImage_;
  LoginItemBridge loginItem_;
  StatusItemController statusItem_;
};

}  // namespace tavi::host
