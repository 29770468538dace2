#pragma once

#include <memory>

#include "base/notifier.h"

namespace tavi::platform {

enum class SessionEvent {
  willSleep,
  didWake,
  becameActive,  // This login session is the one in front again.
  resignedActive,
  screenSaverStarted,  // Also when the screens are blanked.
  screenSaverStopped,
  locked,
  unlocked,
};

// The user's login session. Where the desktop says nothing there are no events and it is never locked. Main thread
// only.
class Session {
 public:
  virtual ~Session() = default;

  virtual bool isLocked() const = 0;

  Signal<SessionEvent> events;
};

std::unique_ptr<Session> systemSession();

}  // namespace tavi::platform
