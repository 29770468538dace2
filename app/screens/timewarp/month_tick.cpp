#include "app/screens/timewarp/month_tick.h"

#include "base/text.h"
#include "base/wording.h"

namespace tavi {

std::optional<QString> timewarpMonthTick(std::span<const Date> dates, std::size_t index, Date reference) {
  const Date date = dates[index];
  if (index > 0 && dates[index - 1].month() == date.month()) return std::nullopt;
  const QString month = shortMonthName(date.month()).toUpper();
  return date.year() == reference.year() ? month : fmt("{} {}", month, date.year() % 100);
}

}  // namespace tavi
