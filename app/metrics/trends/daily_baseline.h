#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/date_time.h"

// Stretches of days that ran above the person's usual, in any series of daily counts.
namespace tavi {

// A day without an entry was not recorded, which is not the same as a count of 0.
using DailySeries = std::map<Date, std::int64_t>;

struct DailyBaseline {
  DailySeries byDay;  // Up to today.
  Date firstDay;
  Date today;
  double median = 0;
  int historyDays = 0;  // From the first day to today, both included.

  // Recorded, and at 110% of the median or more.
  bool isElevated(Date day) const;
};

// At least three elevated days in a row.
struct ElevatedRun {
  Date start;
  Date end;
  int days = 0;

  bool operator==(const ElevatedRun&) const = default;
};

// An elevated run that ends today and whose total beats every earlier stretch of its length.
struct UnprecedentedStretch {
  Date start;
  Date end;
  int days = 0;  // 3..28.
  double averagePerDay = 0;
  double median = 0;
  int historyDays = 0;
};

// Nothing for under 28 days of history, or a median of 0.
std::optional<DailyBaseline> bucketRecordsByDay(const DailySeries& series, Date today);

// Every maximal run, oldest first.
std::vector<ElevatedRun> elevatedRuns(const DailyBaseline& baseline);

// Nothing also when the history is not three times as long as the run.
std::optional<UnprecedentedStretch> aggregateRecordedDays(const DailySeries& series, Date today);

}  // namespace tavi
