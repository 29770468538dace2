#pragma once

#include <vector>

#include "base/json.h"

namespace tavi {

inline constexpr char kActivityDailyCountsKey[] = "activity_daily_counts";

// How often the front application changed on a finished day, and how often to one for messages, mail or meetings.
struct ActivityDayCount {
  Date date;
  int switches = 0;
  int interruptions = 0;

  bool operator==(const ActivityDayCount&) const = default;
};

// Three integers joined by "-".
std::optional<Date> parseActivityDayKey(const QString& key);

// The well-formed days of the stored setting, oldest first.
std::vector<ActivityDayCount> readActivityDayCounts(const Json& stored);

}  // namespace tavi
