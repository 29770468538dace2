#pragma once

#include "app/import/active_time.h"
#include "base/work_hours.h"

// The figures that every store's reader derives from a session's moments.
namespace tavi {

using Moments = std::vector<DateTime>;

// "0-1m", "1-5m", "5-10m", "10-30m", "30-60m" or "60m+", each with its upper bound; "unknown" for no or a negative
// span.
QString durationBucket(std::optional<Duration> span);

// The prompts that came less than `limit` after the one before.
int countRepromptsWithin(Moments prompts, Duration limit);
inline int countRepromptsWithin60s(Moments prompts) { return countRepromptsWithin(std::move(prompts), 60s); }

// Something happened in a session: the person prompted, the agent worked, both or neither.
// A session has one for nearly each line of its history, all held until it is written: eight bytes each.
struct ActivityMark {
  std::int64_t millisecond : 62 = 0;  // Since 1970: any that a time holds.
  bool prompt : 1 = false;
  bool agent : 1 = false;
};
static_assert(sizeof(ActivityMark) == 8);

// The stretches between marks no more than `kActiveGap` apart, in order, neighbours of one kind joined. The time
// leading up to a prompt, back to the agent's last mark, is hands-on.
ActiveSpans buildActiveSpans(std::vector<ActivityMark> marks);

struct ActiveSplit {
  Duration handsOn{};
  Duration supervising{};

  // Each is rounded by itself, so the first may differ by one from the sum of the others.
  int activeMinutes() const { return durationToMinutes(handsOn + supervising); }
  int handsOnMinutes() const { return durationToMinutes(handsOn); }
  int agentSupervisingMinutes() const { return durationToMinutes(supervising); }
};

ActiveSplit activeSplit(const ActiveSpans& spans);

// A null member is something that the store does not record; its figures are then missing rather than zero.
struct SessionTimeline {
  std::span<const DateTime> prompts;
  const ActiveSpans* spans = nullptr;
  const Moments* interruptions = nullptr;
  std::span<const DateTime> toolCalls;
  std::span<const DateTime> failures;
  std::span<const DateTime> compactions;
};

// One entry for each local day on which anything of the timeline falls, in order.
std::vector<SessionDay> buildSessionDays(const SessionTimeline& timeline);

}  // namespace tavi
