#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "base/result.h"
#include "base/task.h"

namespace tavi::platform {

// What cannot be read is absent or false.
struct PowerReading {
  bool onBattery = false;
  std::optional<int> percent;
  bool thermalCritical = false;
  std::optional<bool> clamshellClosed;
};

// Battery, lid and heat, and keeping the machine awake. Main thread only.
class Power {
 public:
  virtual ~Power() = default;

  virtual PowerReading reading() const = 0;

  // Keeps the machine from sleeping when idle until the subscription, or the process, ends.
  virtual Task<Result<Subscription>> preventIdleSleep(QString name, QString reason) = 0;

  // Battery or lid changed. Heat is not announced: it shows in the next reading.
  ChangeNotifier changes;
};

// `thermalRoot` holds the kernel's thermal zones.
std::unique_ptr<Power> systemPower(const QString& thermalRoot = "/sys/class/thermal");

}  // namespace tavi::platform
