#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/model/calendar_shape.h"
#include "app/readings/patterns/projects/project_time.h"

// The offer to shape next week around where this week's hours landed.
namespace tavi {

struct StructuralMoveRow {
  QString label;
  std::int64_t minutes = 0;
  std::vector<int> startHours;  // One for each session.
  std::int64_t afterMeetingMinutes = 0;
};

// The share of the minutes that goes with sessions begun in an hour with a meeting, or in the hour after one.
std::int64_t afterMeetingMinutes(const CalendarShape& calendar, std::int64_t minutes, std::span<const int> startHours);

// One row for each project of the comparison, from the sessions that began in the week.
std::vector<StructuralMoveRow> buildStructuralMove(const CalendarShape& calendar, const ImportedHistory& history,
                                                   const ProjectPeriodComparison& comparison, DayRun week);

// The offer, when the largest project keeps starting in the same few hours and another mostly got the time after
// meetings.
std::optional<QString> buildStructuralMoveNotice(const CalendarShape& calendar,
                                                 std::span<const StructuralMoveRow> rows);

}  // namespace tavi
