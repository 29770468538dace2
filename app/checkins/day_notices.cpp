#include "app/checkins/day_notices.h"

#include "app/metrics/dayfacts/day_narrative.h"
#include "base/wording.h"

namespace tavi {
namespace {

bool holdsAnything(const DayFacts& facts) {
  return !facts.sessions.empty() || !facts.commits.empty() || !facts.runs.empty();
}

}  // namespace

DayNotice closeNoticeFor(const DayFacts& facts) {
  const QString weekday = weekdayName(facts.day);
  if (const auto summary = shortDaySummary(facts)) return {DayNoticeKind::close, "Your " + weekday, *summary};
  return {DayNoticeKind::close, weekday + " is open",
          holdsAnything(facts) ? "Very little was recorded today." : "Nothing was recorded today."};
}

bool dayStillOpen(DayClosing closing, const DayFacts& facts) {
  return !closing.isClosed && (closing.hadIntention || holdsAnything(facts));
}

}  // namespace tavi
