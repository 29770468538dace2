#include "platform/notifications.h"

#include <map>

#include "base/first_frame.h"
#include "base/paths.h"
#include "platform/linux/bus.h"

namespace tavi::platform {
namespace {

constexpr char kClickAction[] = "default";

class DesktopNotifications final : public Notifications {
 public:
  Task<bool> isAvailable() override { co_return (co_await server_.call("GetCapabilities")).ok(); }

  void show(const QString& title, const QString& body, Callback onClick) override {
    tasks_.start(deliver(title, body, std::move(onClick)));
  }

 private:
  // Before the first notification at the latest, so that no click on it is missed.
  void listen() {
    if (isListening_) return;
    isListening_ = true;
    clicks_ = server_.onSignal("ActionInvoked", [this](const QVariantList& values) {
      if (values.value(1).toString() != kClickAction) return;
      if (const auto handler = clickHandlers_.extract(values.value(0).toUInt())) handler.mapped()();
    });
    closings_ = server_.onSignal(
        "NotificationClosed", [this](const QVariantList& values) { clickHandlers_.erase(values.value(0).toUInt()); });
  }

  Task<> deliver(QString title, QString body, Callback onClick) {
    listen();
    const auto capabilities = co_await server_.call("GetCapabilities");
    if (!capabilities) co_return;
    if (capabilities->value(0).toStringList().contains("body-markup")) body = body.toHtmlEscaped();

    constexpr uint kReplacesNone = 0;
    constexpr int kDefaultExpiry = -1;
    const QStringList actions = onClick ? QStringList{kClickAction, "Open"} : QStringList();
    const QVariantMap hints{{"desktop-entry", kApplicationId}, {"sound-name", "message-new-instant"}};
    const auto shown = co_await server_.call(
        "Notify", {"Korvia Tavi", kReplacesNone, kApplicationId, title, body, actions, hints, kDefaultExpiry});
    if (shown && onClick) clickHandlers_[shown->value(0).toUInt()] = std::move(onClick);
  }

  const BusObject server_{QDBusConnection::sessionBus(), "org.freedesktop.Notifications",
                          "/org/freedesktop/Notifications", "org.freedesktop.Notifications"};
  std::map<uint, Callback> clickHandlers_;
  bool isListening_ = false;
  Subscription clicks_;
  Subscription closings_;
  TaskScope tasks_;
  // Nothing is shown before the first frame, and hearing the server's signals takes a round trip on the bus for each.
  Subscription listening_ = afterFirstFrame([this] { listen(); });
};

}  // namespace

std::unique_ptr<Notifications> systemNotifications() { return std::make_unique<DesktopNotifications>(); }

}  // namespace tavi::platform
