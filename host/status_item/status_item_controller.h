#pragma once

#include "base/channel.h"
#include "host/panels/gauges/gauges_panel.h"
#include "host/status_item/check_in_bridge.h"
#include "host/status_item/keep_awake.h"
#include "host/status_item/status_menu.h"

namespace tavi::host {

// korvia/status_item: the tray item with its menu, the two floating panels and the host's part in away mode. It
// decides nothing: a choice goes to the App, and what is shown changes when the App says so. No call fails; an argument
// of the wrong kind counts as absent.
class StatusItemController {
 public:
  StatusItemController(Messenger messenger, const Desktop& desktop, MainWindow& window, Callback quit);

  // Whether the user can reach the program without its window.
  bool isInTray() const;
  // Brings the main window forward and tells the App why.
  void activateApp(const QString& trigger);

  GaugesPanelController& gaugesPanel() { return gaugesPanel_; }
  FloatingCheckInPanelController& floatingCheckInPanel() { return floatingCheckInPanel_; }

 private:
  void handleMenuCalls();
  void choose(MenuAction action);
  void refreshTray();
  void onSessionEvent(platform::SessionEvent event);
  Task<> checkScreenSaver();
  Json sampleUserInput() const;

  Desktop desktop_;
  MainWindow& window_;
  Callback quit_;
  bool enabled_ = false;
  MenuState menu_;
  std::optional<bool> chosenDark_;  // The App's choice of light or dark; absent follows the desktop.
  MethodChannel channel_;
  GaugesPanelController gaugesPanel_;
  FloatingCheckInPanelController floatingCheckInPanel_;
  FloatingCheckInBridge floatingCheckInBridge_;
  KeepAwakeHolder keepAwake_;
  std::vector<Subscription> sources_;
  TaskScope checks_;
};

}  // namespace tavi::host
