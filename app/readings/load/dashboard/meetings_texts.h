#pragma once

#include <QString>

#include <optional>

#include "app/model/calendar_hour_shape.h"

// The sentences of the Dashboard's panel on the work that starts in a meeting's wake.
namespace tavi {

// Whether the calendar was read, and how many committed blocks it held.
QString meetingsCalendarSentence(const CalendarHourShape& shape);
// The typical session after a meeting against the rest; nothing unless both sides hold ten with a middle.
std::optional<QString> meetingsSessionsSentence(const CalendarHourShape& shape);
// The typical watched hour's compactions in a meeting's wake against the rest, on the same rule.
std::optional<QString> meetingsCompactionSentence(const CalendarHourShape& shape);

}  // namespace tavi
