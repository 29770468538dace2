#pragma once

#include <optional>

#include "app/metrics/trends/weekday_profile.h"

// The lines under the chart of a usual weekday.
namespace tavi {

// `periodLabel` names the era that the profile was drawn from.
QString usualDayBasis(const WeekdayProfile& weekday, const QString& periodLabel);

// Nothing when the middle day never had a session in flight.
std::optional<QString> usualDayBusiest(const WeekdayProfile& weekday);

QString usualDayLegend(const WeekdayProfile& weekday);

}  // namespace tavi
