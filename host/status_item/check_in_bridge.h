#pragma once

#include "base/channels/status_item.h"
#include "host/main_window.h"
#include "host/panels/check_in/check_in_panel.h"

namespace tavi::host {

// The floating check-in's share of the status item's channel: readings and the guided tour go in, marks come out.
class FloatingCheckInBridge {
 public:
  // All three outlive it. `activateApp` brings the main window forward for the full check-in.
  FloatingCheckInBridge(MethodChannel& channel, FloatingCheckInPanelController& panel, MainWindow& window,
                        Callback activateApp);

 private:
  void updateLiveDemand(const channels::status_item::LiveDemand& reading);
  void setDemoFrame(const channels::status_item::DemoFrame& square);
  void applyDemoFrame(const QRect& inWindow);

  FloatingCheckInPanelController& panel_;
  MainWindow& window_;
  std::vector<Subscription> reports_;
  Subscription windowMoves_;
};

}  // namespace tavi::host
