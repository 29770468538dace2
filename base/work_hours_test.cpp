#include "base/work_hours.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(WorkHours, CountAfterHoursAndEveningsByTheirOwnRules) {
  struct Case {
    DateTime start, end;
    bool afterHours, evening;
  };
  for (const auto& [start, end, afterHours, evening] : {
           Case{"2026-06-06T12:00"_at, "2026-06-06T12:30"_at, true, false},   // A Saturday noon.
           Case{"2026-06-02T19:30"_at, "2026-06-02T20:00"_at, true, true},    // A Tuesday evening.
           Case{"2026-06-02T17:10"_at, "2026-06-02T18:59"_at, true, false},   // After the workday, before 7 pm.
           Case{"2026-06-02T23:40"_at, "2026-06-03T00:20"_at, true, true},    // Ran on past midnight.
           Case{"2026-06-03T09:00"_at, "2026-06-03T16:59"_at, false, false},  // The working day.
       }) {
    EXPECT_EQ(isAfterHours(end), afterHours) << end.toIso();
    EXPECT_EQ(reachedEvening(start, end), evening) << end.toIso();
  }
}

}  // namespace
}  // namespace tavi
