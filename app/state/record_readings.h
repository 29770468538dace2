#pragma once

#include <array>
#include <memory>
#include <set>

#include "app/metrics/records/project_constellation.h"
#include "app/metrics/trends/history_medians.h"
#include "app/model/calendar_hour_shape.h"
#include "app/model/dashboard_range.h"
#include "app/readings/load/workload/work_divergence.h"
#include "app/readings/patterns/history/asked_days.h"
#include "app/readings/patterns/history/busy_day_fit.h"
#include "app/readings/patterns/reveal/reveal_sky.h"
#include "base/clock.h"
#include "base/memo.h"

namespace tavi {

class CalendarState;
class CheckInState;
class DayState;
class HistoryState;
class TelemetryState;

// The range's sessions by project, with the sky that draws them.
struct ProjectsMap {
  ProjectConstellation projects;
  std::shared_ptr<const SkyLayout> layout;
};

// The busy-day model over the whole history, beside the days the user answered.
struct YearLook {
  BusyDayFit fit;
  std::vector<BusyDayPoint> days;  // Of the record, oldest first.
  std::set<Date> answeredDays;
};

// What the Dashboard's record panels read: the projects of a range, the year in the user's own answers, the work
// around meetings, and which readings of the work have moved apart. Each is remembered for the revisions and the day
// that it depends on; a reference is good until one of those changes. Main thread only.
class RecordReadings {
 public:
  struct Sources {
    const Clock& clock;
    const HistoryState& history;
    const CheckInState& checkIns;
    const DayState& days;
    const TelemetryState& telemetry;
    const CalendarState& calendar;
  };

  explicit RecordReadings(const Sources& sources) : from_(sources) {}

  // The sessions of the range's days through today, named as this Mac names their projects.
  const ProjectsMap& projectsMap(DashboardRange range) const;
  const YearLook& yearLook() const;
  // The record's last thirty days against the user's answers, for the payoff of the walk through them.
  const LastMonthShape& lastMonthShape() const;
  // The imported work's typical figures over the range, by week, or by month for the year.
  const MedianComparison& medianTrend(DashboardRange range) const;
  // The range's days against as many before them.
  const MedianFigure& medianThenNow(DashboardRange range) const;
  // The work that started in a meeting's wake against the rest, over the days that the calendar was read for.
  const CalendarHourShape& meetingsShape() const;
  // One for each kind, over the last seven days against the seven before.
  const std::vector<WorkDivergence>& divergences() const;

 private:
  using Revision = std::uint64_t;

  Sources from_;
  mutable std::array<Memo<ProjectsMap, Revision, Date>, kDashboardRanges.size()> projects_;
  mutable std::array<Memo<MedianComparison, Revision, Date>, kDashboardRanges.size()> medianTrends_;
  mutable std::array<Memo<MedianFigure, Revision, Date>, kDashboardRanges.size()> medianThenNow_;
  mutable Memo<YearLook, Revision, Revision> yearLook_;
  mutable Memo<LastMonthShape, Revision, Revision, Date> lastMonth_;
  mutable Memo<std::vector<WorkDivergence>, Revision, Revision, Date> divergences_;
  mutable Memo<CalendarHourShape, Revision, Revision, Revision, Date> meetings_;
};

}  // namespace tavi
