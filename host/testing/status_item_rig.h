#pragma once

#include "base/channels/status_item.h"
#include "base/testing/testing.h"
#include "host/host.h"
#include "host/testing/fake_desktop.h"

namespace tavi::host {

// A host on a fake desktop, seen from the App's end of the status item's channel.
class StatusItemRig : public testing::Test {
 protected:
  StatusItemRig() {
    for (const char* method :
         {"mainWindowOpened", "moodSelected", "openFullCheckIn", "bellTapped", "keepAwakeGuard", "awayReturnCandidate",
          "awayScreenUnlocked", "showFloatingCheckIn", "checkIn", "openToday", "openConnections", "toggleGauges",
          "toggleFloatingCheckIn", "stepAway", "endAway"}) {
      app_.on(method, [this, method](const Json& arguments) {
        heard_.push_back(arguments.isNull() ? Json(method) : JsonObject{{method, arguments}});
      });
    }
  }

  Json call(const QString& method, Json arguments = {}) { return *waitFor(app_.invoke(method, std::move(arguments))); }

  // What the App has been sent since the last look: a method's name, or {method: arguments}.
  Json takeHeard() {
    drainEvents();
    return std::exchange(heard_, {});
  }

  const ScratchHome home;
  FakeDesktop desktop;
  const std::pair<Messenger, Messenger> ends = Messenger::connectedPair();
  int quits = 0;
  Host host{ends.first, desktop.services(), [this] { ++quits; }};

 private:
  MethodChannel app_{ends.second, channels::status_item::kName};
  JsonArray heard_;
};

}  // namespace tavi::host
