#pragma once

#include <optional>
#include <vector>

#include "app/import/imported_history.h"
#include "app/model/calendar_shape.h"
#include "app/model/profile_finding.h"
#include "app/readings/load/demand/hourly_friction.h"

// What may be loading the user, in the terms of their own derailers, from the last thirty days of the record.
namespace tavi {

struct DayDemandRow {
  int sessions = 0;
  int lateOrEarlySessions = 0;  // That ran past 7 pm or began before 7 am (base/work_hours.h).
  int projectCount = 0;
};

struct DemandExplanationInput {
  std::vector<DayDemandRow> days;  // Those with a session.
  HourlyFriction friction;
  CalendarDayShape calendar;  // Of the thirty days.
  std::optional<ProtectionTarget> protectionTarget;
  std::optional<BlockWindow> block;  // The target's own hours today, else today's latest session.
  CalendarDayShape todayCalendar;
};

DemandExplanationInput buildDemandExplanationInput(const HourlyFriction& friction, const ImportedHistory& history,
                                                   DateTime now, CalendarDayShape calendar,
                                                   std::optional<ProtectionTarget> protectionTarget,
                                                   CalendarDayShape todayCalendar);

// A thin record gives only the block overlap.
DemandExplanations buildDemandExplanations(const DemandExplanationInput& input);

// The day's meetings that cut into the block.
BlockOverlap countWithinWindow(const BlockWindow& block, const CalendarDayShape& day);

}  // namespace tavi
