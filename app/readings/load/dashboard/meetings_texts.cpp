#include "app/readings/load/dashboard/meetings_texts.h"

#include <cmath>

#include "base/numbers.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kLeastInEachGroup = 10;
constexpr int kWakeMinutes = 15;  // As the split counts it.

bool isReadable(const HourShapeSplit& split) {
  return split.afterMeetings.count >= kLeastInEachGroup && split.otherTimes.count >= kLeastInEachGroup &&
         split.afterMeetings.median && split.otherTimes.median;
}

QString minutesText(double minutes) { return formatCount(roundToInt(minutes), "minute"); }

QString eventsText(double events) {
  const QString number = events == std::floor(events) ? QString::number(std::int64_t(events)) : formatFixed(events, 1);
  return number + forAmount(events, " event", " events");
}

}  // namespace

QString meetingsCalendarSentence(const CalendarHourShape& shape) {
  if (!shape.calendarAvailable) return "The calendar was not read for this window.";
  if (shape.meetingBlocks == 0) return "No meetings in the diary for this window.";
  return fmt("{} committed {} in the diary.", shape.meetingBlocks, forCount(shape.meetingBlocks, "block", "blocks"));
}

std::optional<QString> meetingsSessionsSentence(const CalendarHourShape& shape) {
  const HourShapeSplit& split = shape.sessions;
  if (!shape.calendarAvailable || !isReadable(split)) return std::nullopt;
  return fmt(
      "Sessions that started within {} minutes of a block ending ran {} of measured activity at the middle, "
      "across {}; the other {} ran {}.",
      kWakeMinutes, minutesText(*split.afterMeetings.median), split.afterMeetings.count, split.otherTimes.count,
      minutesText(*split.otherTimes.median));
}

std::optional<QString> meetingsCompactionSentence(const CalendarHourShape& shape) {
  const HourShapeSplit& split = shape.hours;
  if (!shape.calendarAvailable || !isReadable(split)) return std::nullopt;
  return fmt(
      "Hours in that same wake held {} of compaction at the middle, across {} watched hours; the other {} "
      "held {}.",
      eventsText(*split.afterMeetings.median), split.afterMeetings.count, split.otherTimes.count,
      eventsText(*split.otherTimes.median));
}

}  // namespace tavi
