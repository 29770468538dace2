#include "app/checkins/day_notices.h"

#include "app/metrics/dayfacts/day_narrative.h"
#include "base/wording.h"

namespace tavi {

DayNotice closeNoticeFor(const DayFacts& facts) {
  const QString weekday = weekdayName(facts.day);
  if (const auto summary = shortDaySummary(facts)) return {DayNoticeKind::close, "Your " + weekday, *summary};
  return {DayNoticeKind::close, weekday + " is open",
          facts.isEmpty() ? "Nothing was recorded today." : "Very little was recorded today."};
}

bool dayStillOpen(DayClosing closing, const DayFacts& facts) {
  return !closing.isClosed && (closing.hadIntention || !facts.isEmpty());
}

}  // namespace tavi
