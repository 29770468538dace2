#pragma once

#include "app/screens/timeline/model/timeline_data.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The small calendar beside the list: a row for each week, newest on top, each day coloured by its check-ins.
struct CheckInStrip {
  std::shared_ptr<const TimelineData> data;
  Date today;
  std::optional<Date> selectedDay;
  // The day that the list shows, whose week gets a rail. Only the rails are built again when it changes.
  const ValueNotifier<std::optional<Date>>& viewDay;
  std::function<void(Date)> onDayTap;

  static StatePtr createState();
};

// The Mondays from this week's back to that of the oldest listed day, and at least eight.
std::vector<Date> checkInStripWeeks(const TimelineData& data, Date today);
// "3 feb · Steady · 2 check-ins"
QString checkInStripTooltip(const TimelineData& data, Date day);

}  // namespace tavi
