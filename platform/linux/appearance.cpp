#include "platform/appearance.h"

#include <array>
#include <future>

#include "base/first_frame.h"
#include "base/started_thread.h"
#include "platform/linux/bus.h"

namespace tavi::platform {
namespace {

constexpr char kAppearance[] = "org.freedesktop.appearance";
constexpr char kGnomeInterface[] = "org.gnome.desktop.interface";
constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kPortalSettings[] = "org.freedesktop.portal.Settings";

// A portal that is running answers well within this, and the first frame then has the right colours.
constexpr int kFirstReadMilliseconds = 50;

struct Setting {
  const char* group;
  const char* key;
};
// The colour scheme first: only it is waited for.
constexpr std::array<Setting, 3> kSettings = {{
    {kAppearance, "color-scheme"},
    {kAppearance, "reduced-motion"},
    {kGnomeInterface, "enable-animations"},
}};

QDBusMessage readMessage(const Setting& setting) {
  QDBusMessage message = QDBusMessage::createMethodCall(kPortal, kPortalPath, kPortalSettings, "Read");
  message.setArguments({setting.group, setting.key});
  return message;
}

}  // namespace

class AppearanceReadAhead {
 public:
  AppearanceReadAhead() {
    std::array<std::promise<QDBusMessage>, kSettings.size()> asked;
    for (std::size_t i = 0; i < asked.size(); ++i) answers_[i] = asked[i].get_future();
    thread_ = StartedThread([asked = std::move(asked)]() mutable {
      const QDBusConnection bus = QDBusConnection::sessionBus();
      // A portal that did not answer the first is not waited for again: the reading asks for the rest itself.
      const QDBusMessage first = bus.call(readMessage(kSettings[0]), QDBus::Block, kFirstReadMilliseconds);
      asked[0].set_value(first);
      for (std::size_t i = 1; i < asked.size(); ++i) {
        asked[i].set_value(first.type() == QDBusMessage::ReplyMessage
                               ? bus.call(readMessage(kSettings[i]), QDBus::Block, kFirstReadMilliseconds)
                               : first);
      }
    });
  }

  // The answer to the setting's read, waiting for it when asked to; nothing when there is none (yet), or once taken.
  std::optional<QDBusMessage> take(std::size_t setting, bool waits) {
    std::future<QDBusMessage>& answer = answers_.at(setting);
    if (!answer.valid()) return std::nullopt;
    if (!waits && answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return answer.get();
  }

 private:
  std::array<std::future<QDBusMessage>, kSettings.size()> answers_;
  StartedThread thread_;
};

std::shared_ptr<AppearanceReadAhead> readAppearanceAhead() { return std::make_shared<AppearanceReadAhead>(); }

namespace {

class PortalAppearance final : public Appearance {
 public:
  // Hearing the changes takes the bus a round trip that the main thread waits for, so it waits for the first frame;
  // the settings are read again once they are heard, so that a change made meanwhile is not missed.
  explicit PortalAppearance(const AppearanceOptions& options) {
    if (options.knownAtOnce) readAtOnce(options.readAhead.get());
    asking_ = afterFirstFrame([this] {
      listen();
      readAll();
    });
  }

 private:
  // The colours for the first frame, then the rest without waiting: from the answers read ahead where they came.
  void readAtOnce(AppearanceReadAhead* ahead) {
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
      const bool waits = i == 0;
      std::optional<QDBusMessage> answer = ahead ? ahead->take(i, waits) : std::nullopt;
      if (!answer && waits) answer = portal_.bus.call(readMessage(kSettings[i]), QDBus::Block, kFirstReadMilliseconds);
      if (answer && answer->type() == QDBusMessage::ReplyMessage) {
        apply(kSettings[i].group, kSettings[i].key, answer->arguments().value(0));
      } else {
        tasks_.start(read(kSettings[i].group, kSettings[i].key));
      }
    }
  }

  void listen() {
    changes_ = portal_.onSignal("SettingChanged", [this](const QVariantList& values) {
      apply(values.value(0).toString(), values.value(1).toString(), values.value(2));
    });
  }

  void readAll() {
    for (const Setting& setting : kSettings) tasks_.start(read(setting.group, setting.key));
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

  const BusObject portal_{QDBusConnection::sessionBus(), kPortal, kPortalPath, kPortalSettings};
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
