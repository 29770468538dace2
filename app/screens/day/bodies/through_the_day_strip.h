#pragma once

#include "app/screens/day/day_detail_panel.h"

namespace tavi {

// The day's agent sessions and the user's readings, laid over its 24 clock hours.
struct ThroughTheDayStrip {
  Date day;
  std::vector<SessionTokenEntry> sessions;
  std::vector<CheckInMood> readingMarks;

  Widget build(Context& context) const;
};

}  // namespace tavi
