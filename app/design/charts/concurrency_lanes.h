#pragma once

#include <span>
#include <vector>

#include "base/date_time.h"
#include "ui/core/widget.h"

namespace tavi {

struct SessionSpan {
  DateTime start;
  DateTime end;
};

// For each session, the first lane that is free when it starts.
std::vector<int> assignConcurrencyLanes(std::span<const SessionSpan> sessions);
int concurrencyPeak(std::span<const SessionSpan> sessions);

// A small square that shows how sessions overlapped: an arrow for each, on one time axis.
struct ConcurrencyLanes {
  std::vector<SessionSpan> sessions;
  double side = 56;

  Widget build(Context& context) const;
};

}  // namespace tavi
