#pragma once

#include <set>
#include <vector>

#include "app/model/activity_day_count.h"
#include "app/model/activity_event.h"

namespace tavi {

class ModelStoreFile;

// The counts of each day before today on which the app was alive, or which the machine slept through, from the events
// as they are stored. An item that is no event is left out.
std::vector<ActivityDayCount> computeDailyCounts(const JsonArray& events, const std::set<Date>& aliveDays, Date today);

// Keeps a week of the host's events and 90 days of counts in the settings file. A handle on that file.
class ActivityCounter {
 public:
  explicit ActivityCounter(ModelStoreFile& settings) : settings_(settings) {}

  void record(const ActivityEvent& event, DateTime now) const;
  void recordHeartbeat(DateTime at) const;

  // Stores the counts of the finished days that have none yet. A stored day is never counted again.
  void dailyCounts(DateTime now) const;

  std::vector<ActivityDayCount> readDailyCounts() const;
  std::vector<ActivityEvent> loadActivityEvents() const;

 private:
  std::set<Date> aliveDays() const;
  Json aliveDaysWith(Date day, Date today) const;

  ModelStoreFile& settings_;
};

}  // namespace tavi
