#include "platform/session.h"

#include <QDBusObjectPath>

#include "base/first_frame.h"
#include "platform/linux/logind.h"

namespace tavi::platform {
namespace {

class LogindSession final : public Session {
 public:
  // The session is told of after the first frame, since nothing in it waits for the answers; until then it is active
  // and unlocked, as it is where the desktop says nothing.
  LogindSession() : following_(afterFirstFrame([this] { follow(); })) {}

  bool isLocked() const override { return locked_; }

 private:
  void follow() {
    subscriptions_.push_back(logindManager().onSignal("PrepareForSleep", [this](const QVariantList& values) {
      events.emit(values.value(0).toBool() ? SessionEvent::willSleep : SessionEvent::didWake);
    }));
    // GNOME announces its screen saver under its own name only.
    for (const char* name : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"}) {
      const BusObject saver{QDBusConnection::sessionBus(), name, {}, name};
      subscriptions_.push_back(saver.onSignal("ActiveChanged", [this](const QVariantList& values) {
        update(saverOn_, values.value(0), SessionEvent::screenSaverStarted, SessionEvent::screenSaverStopped);
      }));
    }
    tasks_.start(followSession());
  }

  Task<> followSession() {
    const BusObject manager = logindManager();
    const auto found = co_await manager.call("GetSession", {qEnvironmentVariable("XDG_SESSION_ID", "auto")});
    if (!found) co_return;
    const BusObject session{manager.bus, manager.service, found->value(0).value<QDBusObjectPath>().path(),
                            "org.freedesktop.login1.Session"};
    subscriptions_.push_back(session.watchProperties([this](const QVariantMap& changed) {
      update(active_, changed.value("Active"), SessionEvent::becameActive, SessionEvent::resignedActive);
      update(locked_, changed.value("LockedHint"), SessionEvent::locked, SessionEvent::unlocked);
    }));
  }

  void update(bool& flag, const QVariant& value, SessionEvent whenSet, SessionEvent whenCleared) {
    if (!value.isValid() || value.toBool() == flag) return;
    flag = value.toBool();
    events.emit(flag ? whenSet : whenCleared);
  }

  bool active_ = true;
  bool locked_ = false;
  bool saverOn_ = false;
  std::vector<Subscription> subscriptions_;
  TaskScope tasks_;
  Subscription following_;
};

}  // namespace

std::unique_ptr<Session> systemSession() { return std::make_unique<LogindSession>(); }

}  // namespace tavi::platform
