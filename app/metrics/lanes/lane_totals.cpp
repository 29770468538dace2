#include "app/metrics/lanes/lane_totals.h"

#include "base/lists.h"
#include "base/optionals.h"

namespace tavi {

std::vector<WeekLaneTotals> laneTotalsByDay(const WeekLaneRecord& record) {
  std::vector<WeekLaneTotals> days;
  for (const Date day : record.days()) {
    const auto lanes = record.allLanesOn(day);
    if (lanes.empty()) continue;
    WeekLaneTotals totals{.day = day,
                          .inFlightMinutes = saturateToInt(sumOf(lanes, &SessionLane::activeMinutes)),
                          .prompts = saturateToInt(sumOf(lanes, &SessionLane::prompts)),
                          .dispatchedSessions = dispatchedSessionCount(lanes)};
    for (const SessionLane& lane : lanes) {
      if (!lane.handsOnMinutes) continue;
      addIfPresent(totals.holdingMinutes, lane.handsOnMinutes);
      addIfPresent(totals.measuredInFlightMinutes, lane.activeMinutes);
      addIfPresent(totals.measuredPrompts, lane.prompts);
    }
    if (const auto shown = lanesOnDay(record, day); !shown.empty()) totals.peakInFlight = dayPeakInFlight(shown);
    days.push_back(totals);
  }
  return days;
}

}  // namespace tavi
