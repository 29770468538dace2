#pragma once

#include <QString>

#include <optional>
#include <span>

#include "base/date_time.h"

namespace tavi {

// The label under `dates[index]` where a month begins: "MAR", or "JAN 26" outside the year of `reference`.
std::optional<QString> timewarpMonthTick(std::span<const Date> dates, std::size_t index, Date reference);

}  // namespace tavi
