#pragma once

#include "app/model/demand_reading.h"
#include "app/readings/load/attention/day_states.h"
#include "app/state/protected_windows.h"

namespace tavi {

// "Today", "Yesterday", the weekday within a week, else "Tue 4 Mar".
QString relativeDayLabel(Date day, Date today);
// Between two listed days: how many were skipped or, when none was, the name of the older.
QString daySeparatorLabel(Date newer, Date older, Date today);

// "Heart rate, HRV and breathing from your phone"
QString readingsLabel(QStringList measures);

// "Tests green", over "checkpoint · Claude Code".
QString milestoneLabel(const DemandEvent& event);
QString milestoneSubtitle(const DemandEvent& event);

// What got in the window's way, a line for each kind.
QStringList protectedWindowLines(const ProtectedWindow& window);

// For a Timeline that has no day to show yet.
QString recordingNoteText(std::optional<DateTime> startedAt, Date today);

}  // namespace tavi
