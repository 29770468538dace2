#pragma once

#include <optional>

#include "app/live/sessions/live_demand_source.h"
#include "base/channel.h"
#include "base/clock.h"
#include "platform/screen_saver.h"

namespace tavi {

enum class AwayStatus {
  off,
  holding,    // Agents are busy, and the machine stays awake.
  limitHold,  // Nothing runs, but it stays awake for a rate limit to lift.
  settled,    // It may sleep.
  waiting,    // It may sleep, and an agent waits for the user.
  released,   // It should stay awake, but the host has given that up.
};
inline constexpr auto kAwayStatuses = enumTable<AwayStatus>({
    {AwayStatus::off, "off"},
    {AwayStatus::holding, "holding"},
    {AwayStatus::limitHold, "limit_hold"},
    {AwayStatus::settled, "settled"},
    {AwayStatus::waiting, "waiting"},
    {AwayStatus::released, "released"},
});

enum class KeepAwakeReason { battery, thermal, lid, lapsed, other };
inline constexpr auto kKeepAwakeReasons = enumTable<KeepAwakeReason>({
    {KeepAwakeReason::battery, "battery"},
    {KeepAwakeReason::thermal, "thermal"},
    {KeepAwakeReason::lid, "lid"},
    {KeepAwakeReason::lapsed, "lapsed"},
    {KeepAwakeReason::other, "other"},
});

// Why the host is not keeping the machine awake.
struct KeepAwakeGuard {
  KeepAwakeReason reason = KeepAwakeReason::other;
  std::optional<int> batteryPercent;

  // Nothing once the host has lifted its block.
  static std::optional<KeepAwakeGuard> fromHostCall(const Json& arguments);
  bool operator==(const KeepAwakeGuard&) const = default;
};

// The host's hint that the user may be back.
struct ReturnCandidate {
  bool locked = false;
  Duration idle = 24h;

  // Throws JsonError for a value of the wrong type.
  static ReturnCandidate fromHostCall(const Json& arguments);
};

// Step-away mode: starts the screen saver, and holds the host's keep-awake lease for as long as the agents are busy.
class AwayController {
 public:
  using SetKeepAwake = std::function<Future<ChannelReply>(bool wanted)>;

  AwayController(const LiveDemandSource& live, SetKeepAwake hostSetKeepAwake, platform::ScreenSaver& screenSaver,
                 Clock& clock);
  // Returns the lease.
  ~AwayController();

  // Ends again at once when the screen saver does not start.
  void stepAway();
  void end();
  void userReturned();
  void onReturnCandidate(const ReturnCandidate& candidate);
  void onKeepAwakeGuard(const std::optional<KeepAwakeGuard>& guard);

  const ValueNotifier<AwayStatus>& status() const { return status_; }
  const ValueNotifier<std::optional<DateTime>>& resumesAt() const { return resumesAt_; }
  const ValueNotifier<std::optional<KeepAwakeGuard>>& keepAwakeGuard() const { return keepAwakeGuard_; }

 private:
  bool isAway() const { return static_cast<bool>(following_); }
  bool holdsLease() const { return renewal_.isActive(); }
  Task<> startScreenSaver();
  void evaluate();
  Task<> requestLease();
  void returnLease();
  AwayStatus currentStatus() const;
  void publishStatus();

  const LiveDemandSource& live_;
  SetKeepAwake hostSetKeepAwake_;
  platform::ScreenSaver& screenSaver_;
  ValueNotifier<AwayStatus> status_;
  ValueNotifier<std::optional<DateTime>> resumesAt_;
  ValueNotifier<std::optional<KeepAwakeGuard>> keepAwakeGuard_;
  Subscription following_;
  Timer release_;
  Timer renewal_;
  TaskScope tasks_;
};

}  // namespace tavi
