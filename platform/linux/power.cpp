#include "platform/power.h"

#include <QDBusUnixFileDescriptor>

#include "base/files.h"
#include "base/first_frame.h"
#include "base/text.h"
#include "platform/linux/logind.h"

namespace tavi::platform {
namespace {

// The kernel powers off at a zone's critical point, so the warning has to come before it.
constexpr std::int64_t kCriticalMarginMillidegrees = 5'000;

QString readValue(const QString& path) { return trim(QString::fromLatin1(readFile(path).valueOr({}))); }

bool isNearCritical(const QString& zone) {
  const auto temperature = parseInt(readValue(zone + "/temp"));
  if (!temperature) return false;
  for (int point = 0;; ++point) {
    const QString type = readValue(fmt("{}/trip_point_{}_type", zone, point));
    if (type.isEmpty()) return false;
    if (type != "critical") continue;
    const std::int64_t limit = parseInt(readValue(fmt("{}/trip_point_{}_temp", zone, point))).value_or(0);
    if (limit > 0 && *temperature >= limit - kCriticalMarginMillidegrees) return true;
  }
}

class UPower final : public Power {
 public:
  explicit UPower(QString thermalRoot) : thermalRoot_(std::move(thermalRoot)) {}

  PowerReading reading() const override {
    PowerReading reading{.onBattery = supply_.value("OnBattery").toBool()};
    if (battery_.value("IsPresent").toBool()) reading.percent = roundToInt(battery_.value("Percentage").toDouble());
    if (supply_.value("LidIsPresent").toBool()) reading.clamshellClosed = supply_.value("LidIsClosed").toBool();
    reading.thermalCritical = std::ranges::any_of(listFolder(thermalRoot_).valueOr({}), [this](const QString& name) {
      return name.startsWith("thermal_zone") && isNearCritical(thermalRoot_ + '/' + name);
    });
    return reading;
  }

  // logind holds the inhibitor until the descriptor that it hands out is closed.
  Task<Result<Subscription>> preventIdleSleep(QString name, QString reason) override {
    const auto reply = co_await logindManager().call("Inhibit", {"idle:sleep", name, reason, "block"});
    if (!reply) co_return reply.error();
    co_return Subscription([descriptor = reply->value(0).value<QDBusUnixFileDescriptor>()] {});
  }

 private:
  Subscription mirror(const QString& path, const QString& interface, QVariantMap& properties) {
    const BusObject object{QDBusConnection::systemBus(), "org.freedesktop.UPower", path, interface};
    return object.watchProperties([this, &properties](const QVariantMap& changed) {
      properties.insert(changed);
      changes.notifyListeners();
    });
  }

  QString thermalRoot_;
  QVariantMap supply_;
  QVariantMap battery_;
  Subscription supplyWatch_;
  Subscription batteryWatch_;
  // Nothing of it is drawn in the first frame, and the reading until then is the one without a battery.
  Subscription watching_ = afterFirstFrame([this] {
    supplyWatch_ = mirror("/org/freedesktop/UPower", "org.freedesktop.UPower", supply_);
    batteryWatch_ = mirror("/org/freedesktop/UPower/devices/DisplayDevice", "org.freedesktop.UPower.Device", battery_);
  });
};

}  // namespace

std::unique_ptr<Power> systemPower(const QString& thermalRoot) { return std::make_unique<UPower>(thermalRoot); }

}  // namespace tavi::platform
