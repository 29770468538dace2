#pragma once

#include <optional>

#include "base/json.h"
#include "host/desktop.h"

namespace tavi::host {

// Why the machine is not kept awake although the App wants it.
struct KeepAwakeBlock {
  enum class Reason { battery, thermal, lid, lapsed };

  Reason reason;
  std::optional<int> batteryPercent;

  Json toJson() const;
  static std::optional<KeepAwakeBlock> fromJson(const Json& json);
  bool operator==(const KeepAwakeBlock&) const = default;
};

// Keeps the machine from idle sleep on a lease, which the App must renew at least every 150 seconds. It lets go when
// the machine is too hot, closed on battery or low on charge. A hold that the desktop refuses is tried again at the
// next renewal or change of power.
class KeepAwakeHolder {
 public:
  using BlockHandler = std::function<void(const std::optional<KeepAwakeBlock>&)>;

  // `onBlockChanged` hears of every change while the App wants the hold.
  KeepAwakeHolder(const Desktop& desktop, BlockHandler onBlockChanged);

  // True also renews the lease.
  void setWanted(bool wanted);

 private:
  void evaluate();
  Task<> takeHold();
  void release();

  Desktop desktop_;
  BlockHandler onBlockChanged_;
  std::optional<DateTime> lastIntent_;  // Present while wanted.
  std::optional<KeepAwakeBlock> block_;
  Subscription hold_;
  Timer renewTimer_;
  Subscription powerChanges_;
  Subscription sessionEvents_;
  TaskScope requests_;
};

}  // namespace tavi::host
