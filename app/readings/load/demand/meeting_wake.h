#pragma once

#include <QString>

#include <optional>

#include "app/model/calendar_hour_shape.h"

// The work after a calendar block beside the rest, in medians and counts. Each sentence needs ten of either kind.
namespace tavi {

std::optional<QString> wakeCompactionSentence(const CalendarHourShape& shape);
std::optional<QString> blockEndingSentence(const CalendarHourShape& shape);

}  // namespace tavi
