#pragma once

#include <vector>

#include "base/date_time.h"
#include "base/enum_table.h"

namespace tavi {

// The period over which a trend is read.
enum class PeriodBucket { week, month };

struct PeriodBucketRow {
  PeriodBucket value;
  const char* id;
  const char* label;
  const char* unit;
  const char* horizon;  // The longer span that it is set against.
};

inline constexpr auto kPeriodBuckets = enumTable<PeriodBucket, PeriodBucketRow>({
    {PeriodBucket::week, "week", "Weekly", "week", "the quarter"},
    {PeriodBucket::month, "month", "Monthly", "month", "the year"},
});

// The days from `start` up to, but without, `end`.
struct PeriodWindow {
  Date start;
  Date end;

  int days() const { return end - start; }
  bool contains(Date day) const { return start <= day && day < end; }
  bool operator==(const PeriodWindow&) const = default;
};

// The calendar months cut to the days from `first` to `today`, without those left shorter than a week.
std::vector<PeriodWindow> calendarMonthWindows(Date first, Date today);

// Seven-day windows from `first` on, as many as it takes to hold `today`.
std::vector<PeriodWindow> sevenDayWindows(Date first, Date today);

}  // namespace tavi
