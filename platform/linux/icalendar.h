#pragma once

#include <QStringList>

#include <vector>

#include "platform/calendar.h"

namespace tavi::platform {

// The occurrences in [from, to) of one calendar's VEVENT components, with recurrences expanded, moved occurrences in
// their new place and cancelled ones left out. `components` also holds the VTIMEZONEs that they name.
std::vector<CalendarOccurrence> expandOccurrences(const QStringList& components, DateTime from, DateTime to);

// The time zone ids that the components refer to.
QStringList timeZoneIdsIn(const QStringList& components);

}  // namespace tavi::platform
