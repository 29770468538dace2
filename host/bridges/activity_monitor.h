#pragma once

#include "base/channel.h"
#include "host/desktop.h"

namespace tavi::host {

// korvia/activity: app switches, sleep and wake, and a heartbeat each minute, for as long as the App listens.
class ActivityMonitor {
 public:
  ActivityMonitor(Messenger messenger, const Desktop& desktop);

 private:
  void start();
  void stop();
  void emit(const char* kind, std::optional<QString> bundleId = {}, std::optional<QString> appName = {}) const;

  Desktop desktop_;
  EventSource events_;
  Timer heartbeat_;
  std::vector<Subscription> sources_;
};

}  // namespace tavi::host
