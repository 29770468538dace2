#include "platform/appearance.h"

#include "base/first_frame.h"
#include "platform/linux/bus.h"

namespace tavi::platform {
namespace {

constexpr char kAppearance[] = "org.freedesktop.appearance";
constexpr char kGnomeInterface[] = "org.gnome.desktop.interface";

// A portal that is running answers well within this, and the first frame then has the right colours.
constexpr int kFirstReadMilliseconds = 50;

class PortalAppearance final : public Appearance {
 public:
  // Hearing the changes takes the bus a round trip that the main thread waits for, so it waits for the first frame;
  // the settings are read again once they are heard, so that a change made meanwhile is not missed.
  explicit PortalAppearance(AppearanceOptions options) {
    if (options.knownAtOnce) readAtOnce();
    asking_ = afterFirstFrame([this] {
      listen();
      readAll();
    });
  }

 private:
  // The colours for the first frame, then the rest without waiting.
  void readAtOnce() {
    const QDBusMessage first =
        portal_.bus.call(portal_.message("Read", {kAppearance, "color-scheme"}), QDBus::Block, kFirstReadMilliseconds);
    if (first.type() == QDBusMessage::ReplyMessage) {
      apply(kAppearance, "color-scheme", first.arguments().value(0));
    } else {
      tasks_.start(read(kAppearance, "color-scheme"));
    }
    tasks_.start(read(kAppearance, "reduced-motion"));
    tasks_.start(read(kGnomeInterface, "enable-animations"));
  }

  void listen() {
    changes_ = portal_.onSignal("SettingChanged", [this](const QVariantList& values) {
      apply(values.value(0).toString(), values.value(1).toString(), values.value(2));
    });
  }

  void readAll() {
    tasks_.start(read(kAppearance, "color-scheme"));
    tasks_.start(read(kAppearance, "reduced-motion"));
    tasks_.start(read(kGnomeInterface, "enable-animations"));
  }

  Task<> read(QString group, QString key) {
    if (const auto reply = co_await portal_.call("Read", {group, key})) apply(group, key, reply->value(0));
  }

  void apply(const QString& group, const QString& key, const QVariant& wrapped) {
    const QVariant value = unwrapped(wrapped);
    if (group == kAppearance && key == "color-scheme") dark_ = value.toUInt() == 1;
    if (group == kAppearance && key == "reduced-motion") reducedMotion_ = value.toUInt() == 1;
    if (group == kGnomeInterface && key == "enable-animations") animations_ = value.toBool();
    settings.set({.dark = dark_, .reduceMotion = reducedMotion_ || !animations_});
  }

  const BusObject portal_{QDBusConnection::sessionBus(), "org.freedesktop.portal.Desktop",
                          "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings"};
  bool dark_ = false;
  bool reducedMotion_ = false;
  bool animations_ = true;
  Subscription changes_;
  TaskScope tasks_;
  Subscription asking_;
};

}  // namespace

std::unique_ptr<Appearance> systemAppearance(AppearanceOptions options) {
  return std::make_unique<PortalAppearance>(options);
}

}  // namespace tavi::platform
