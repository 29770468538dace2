#include "app/readings/load/demand/meeting_wake.h"

#include <cmath>

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

bool isComparable(const CalendarHourShape& shape, const HourShapeSplit& split) {
  constexpr int kFewestMembers = 10;
  const auto isEnough = [](const HourShapeGroup& group) { return group.count >= kFewestMembers && group.median; };
  return shape.calendarAvailable && isEnough(split.afterMeetings) && isEnough(split.otherTimes);
}

QString eventsText(double events) {
  return fmt("{} {}", formatFixed(events, events == std::trunc(events) ? 0 : 1), forAmount(events, "event", "events"));
}

QString minutesText(double minutes) { return formatCount(roundToInt(minutes), "minute"); }

}  // namespace

std::optional<QString> wakeCompactionSentence(const CalendarHourShape& shape) {
  if (!isComparable(shape, shape.hours)) return std::nullopt;
  const auto& [wake, other] = shape.hours;
  return fmt(
      "Hours in that same wake held {} of compaction at the middle, across {} watched hours; the other {} held {}.",
      eventsText(*wake.median), wake.count, other.count, eventsText(*other.median));
}

std::optional<QString> blockEndingSentence(const CalendarHourShape& shape) {
  if (!isComparable(shape, shape.sessions)) return std::nullopt;
  const auto& [after, other] = shape.sessions;
  return fmt(
      "Sessions that started within 15 minutes of a block ending ran {} of measured activity at the middle, across {}; "
      "the other {} ran {}.",
      minutesText(*after.median), after.count, other.count, minutesText(*other.median));
}

}  // namespace tavi
