#pragma once

#include <cmath>
#include <optional>

#include "base/date_time.h"
#include "base/enum_table.h"

namespace tavi {

enum class LiveImpulse { compaction, failure, sessionEnd };
inline constexpr auto kLiveImpulses = enumTable<LiveImpulse>({
    {LiveImpulse::compaction, "compaction"},
    {LiveImpulse::failure, "failure"},
    {LiveImpulse::sessionEnd, "session_end"},
});

enum class HaltKind { rateLimit, error };
inline constexpr auto kHaltKinds =
    enumTable<HaltKind>({{HaltKind::rateLimit, "rate_limit"}, {HaltKind::error, "error"}});

// How hard the user's agents are pulling on them right now.
struct LiveDemand {
  double y = 0;                        // Intensity, up to 0.95.
  double x = 0;                        // Concurrency, up to 0.9.
  std::optional<LiveImpulse> impulse;  // What happened since the reading before.
  std::optional<HaltKind> stopped;
  std::optional<DateTime> resumesAt;  // When the latest rate limit lifts.
  int awaiting = 0;                   // Sessions that wait for the user.
  int working = 0;

  // Blind to a change of `y` or `x` that nobody could see.
  bool operator==(const LiveDemand& other) const {
    constexpr double kTolerance = 0.0005;
    return std::abs(y - other.y) <= kTolerance && std::abs(x - other.x) <= kTolerance && impulse == other.impulse &&
           stopped == other.stopped && resumesAt == other.resumesAt && awaiting == other.awaiting &&
           working == other.working;
  }
};

}  // namespace tavi
