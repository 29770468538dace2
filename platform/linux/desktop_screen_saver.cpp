#include <QStandardPaths>

#include "base/process.h"
#include "platform/linux/bus.h"
#include "platform/screen_saver.h"

namespace tavi::platform {
namespace {

// Desktops answer under a name of their own, and some leave the common one without this method.
constexpr const char* kServices[] = {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver", "org.cinnamon.ScreenSaver",
                                     "org.mate.ScreenSaver", "org.xfce.ScreenSaver"};

class DesktopScreenSaver final : public ScreenSaver {
 public:
  Task<Result<>> start() override {
    for (const QString name : kServices) {
      const BusObject saver{QDBusConnection::sessionBus(), name, u'/' + QString(name).replace(u'.', u'/'), name};
      const auto reply = co_await saver.call("SetActive", {true});
      if (reply && reply->value(0, true).toBool()) co_return {};
    }
    const auto output = co_await runProcess({.program = "xdg-screensaver", .arguments = {"activate"}, .timeLimit = 5s});
    if (output && output->exitCode == 0) co_return {};
    co_return Error{"This desktop has no screen saver that can be started"};
  }

  Task<bool> isAvailable() override {
    const BusObject names{QDBusConnection::sessionBus(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus"};
    for (const QString name : kServices) {
      const auto owned = co_await names.call("NameHasOwner", {name});
      if (owned && owned->value(0).toBool()) co_return true;
    }
    co_return !QStandardPaths::findExecutable("xdg-screensaver").isEmpty();
  }
};

}  // namespace

std::unique_ptr<ScreenSaver> systemScreenSaver() { return std::make_unique<DesktopScreenSaver>(); }

}  // namespace tavi::platform
