#include "base/work_hours.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(WorkHours, CountAfterHoursAndEveningsByTheirOwnRules) {
  struct Case {
    DateTime start, end;
    bool afterHours, evening, early;
  };
  for (const auto& [start, end, afterHours, evening, early] : {
           Case{"2026-06-06T12:00"_at, "2026-06-06T12:30"_at, true, false, false},   // A Saturday noon.
           Case{"2026-06-02T19:30"_at, "2026-06-02T20:00"_at, true, true, false},    // A Tuesday evening.
           Case{"2026-06-02T17:10"_at, "2026-06-02T18:59"_at, true, false, false},   // After the workday, before 7 pm.
           Case{"2026-06-02T23:40"_at, "2026-06-03T00:20"_at, true, true, false},    // Ran on past midnight.
           Case{"2026-06-03T09:00"_at, "2026-06-03T16:59"_at, false, false, false},  // The working day.
           Case{"2026-06-03T06:10"_at, "2026-06-03T08:00"_at, true, false, true},    // Began before 7 am.
       }) {
    EXPECT_EQ(isAfterHours(end), afterHours) << end.toIso();
    EXPECT_EQ(reachedEvening(start, end), evening) << end.toIso();
    EXPECT_EQ(isEarly(start), early) << start.toIso();
  }
}

}  // namespace
}  // namespace tavi
