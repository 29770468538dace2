#include "host/status_item/keep_awake.h"

#include "base/enum_table.h"
#include "base/log.h"

namespace tavi::host {
namespace {

using Reason = KeepAwakeBlock::Reason;

constexpr auto kReasons = enumTable<Reason>(
    {{Reason::battery, "battery"}, {Reason::thermal, "thermal"}, {Reason::lid, "lid"}, {Reason::lapsed, "lapsed"}});

constexpr Duration kLease = 150s;
constexpr Duration kRenewalPeriod = 60s;
constexpr int kLowPercent = 20;
constexpr int kRecoveredPercent = 25;

std::optional<KeepAwakeBlock> verdict(const platform::PowerReading& power,
                                      const std::optional<KeepAwakeBlock>& previous, Duration intentAge) {
  if (power.thermalCritical) return KeepAwakeBlock{Reason::thermal};
  if (power.onBattery && power.clamshellClosed == true) return KeepAwakeBlock{Reason::lid};
  const int enough = previous && previous->reason == Reason::battery ? kRecoveredPercent : kLowPercent;
  if (power.onBattery && power.percent && *power.percent < enough)
    return KeepAwakeBlock{Reason::battery, power.percent};
  if (intentAge > kLease) return KeepAwakeBlock{Reason::lapsed};
  return std::nullopt;
}

}  // namespace

Json KeepAwakeBlock::toJson() const {
  return JsonObject{{"reason", kReasons.id(reason)}, {"batteryPercent", omitIfNull(batteryPercent)}};
}

std::optional<KeepAwakeBlock> KeepAwakeBlock::fromJson(const Json& json) {
  const auto reason = kReasons.fromId(json.get<QString>("reason"));
  if (!reason) return std::nullopt;
  return KeepAwakeBlock{*reason, json.get<int>("batteryPercent")};
}

KeepAwakeHolder::KeepAwakeHolder(const Desktop& desktop, BlockHandler onBlockChanged)
    : desktop_(desktop),
      onBlockChanged_(std::move(onBlockChanged)),
      renewTimer_(desktop.clock),
      powerChanges_(desktop.power.changes.listen([this] { evaluate(); })),
      sessionEvents_(desktop.session.events.listen([this](platform::SessionEvent event) {
        if (event == platform::SessionEvent::didWake) evaluate();
      })) {}

void KeepAwakeHolder::setWanted(bool wanted) {
  lastIntent_ = wanted ? std::optional(desktop_.clock.now()) : std::nullopt;
  evaluate();
}

void KeepAwakeHolder::evaluate() {
  if (!lastIntent_) {
    block_.reset();
    return release();
  }
  const auto block = verdict(desktop_.power.reading(), block_, desktop_.clock.now() - *lastIntent_);
  if (block) {
    release();
  } else if (!hold_ && requests_.isIdle()) {
    requests_.start(takeHold());
  }
  if (std::exchange(block_, block) != block) onBlockChanged_(block);
}

// The new hold is there before the old one goes, and a renewal that fails leaves the old one in place.
Task<> KeepAwakeHolder::takeHold() {
  auto hold = co_await desktop_.power.preventIdleSleep("Korvia Tavi: agents in flight while away",
                                                       "Agents are still working while you are away");
  if (!hold) co_return logLine("[host] keep-awake refused: {}", hold.error().message);
  hold_ = std::move(*hold);
  if (renewTimer_.isActive()) co_return;
  renewTimer_.every(kRenewalPeriod, [this] {
    evaluate();
    if (hold_ && requests_.isIdle()) requests_.start(takeHold());
  });
}

void KeepAwakeHolder::release() {
  requests_.cancelAll();
  renewTimer_.cancel();
  hold_.cancel();
}

}  // namespace tavi::host
