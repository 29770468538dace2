#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "base/date_time.h"

// The shared vocabulary of the app's prose. English only, and independent of clock and locale.
namespace tavi {

// A day given as a Date, or as an instant, which stands for its local day.
struct CalendarDay : Date {
  CalendarDay(Date date) : Date(date) {}
  CalendarDay(DateTime at) : Date(at.localDate()) {}
};

// Weekdays count from Monday = 1 and months from January = 1; numbers beyond either end wrap round.
QString weekdayName(int weekday);       // Monday
QString shortWeekdayName(int weekday);  // Mon
QString monthName(int month);           // March
QString shortMonthName(int month);      // Mar
inline QString weekdayName(CalendarDay day) { return weekdayName(day.weekday()); }

QString formatDayMonth(CalendarDay day);              // 3 Mar
QString formatShortDate(CalendarDay day);             // 3 Mar 2025
QString formatShortWeekdayDayMonth(CalendarDay day);  // Mon 3 Mar
QString formatWeekdayDayMonth(CalendarDay day);       // Monday 3 March
// How a range of days reads: 2–8 Mar and 30 Mar – 5 Apr unless asked otherwise. In every form a range whose ends
// fall in different years gives each end its year (29 Dec 2025 – 4 Jan 2026), and a range of one day is that day.
struct DayRangeForm {
  bool monthFirst = false;  // Mar 2–8, Mar 30 – Apr 5
  bool eachMonth = false;   // 2 Mar – 8 Mar
  bool year = false;        // 2–8 Mar 2025: the year after the last day within one year too
};
QString formatDayRange(CalendarDay first, CalendarDay last, DayRangeForm form = {});
// The two ends of a range as they read apart, at the ends of an axis or in "from … to …": 3 Mar and 9 Apr, or each
// with its year when they fall in different years.
struct DayRangeEnds {
  QString first;
  QString last;
};
DayRangeEnds formatRangeEnds(CalendarDay first, CalendarDay last);
QString formatDaysFromTo(CalendarDay first, CalendarDay last);  // 3 Mar to 9 Apr, the ends as above
// The weekday for a day of the last seven, else the weekday with its date.
QString dayLabelSince(CalendarDay day, CalendarDay today);
QString dayRunPhrase(CalendarDay start, int days);  // 4 days, from 3 March.
// The number of calendar months that the two days and those between them touch.
int monthSpan(CalendarDay start, CalendarDay end);

// How a number of minutes reads.
enum class MinutesStyle {
  hoursAndMinutes,  // 0h 45, 2h 05
  compact,          // 45m, 2h 05m
  elapsed,          // under a minute, 45m, 2h, 2h 5m
  spans,            // 45m, 89m, 2h, 2h 05: minutes alone up to an hour and a half, whole hours without their minutes
  closedUp,         // 0h45, 7h30
};
QString formatMinutes(std::int64_t minutes, MinutesStyle style);
inline QString formatMinutes(Duration span, MinutesStyle style) { return formatMinutes(inMinutes(span), style); }

// How a time of day reads, given as minutes since midnight; a minute beyond either end of the day wraps round.
enum class ClockStyle {
  twentyFourHour,  // 9:05, 17:30
  padded,          // 09:05; from the end of the day on, midnight
  twelveHour,      // 9am, 9:05pm
  namedHours,      // midnight, 9am, noon, 9:05pm
  spacedMeridiem,  // 9:05 AM
};
QString formatClock(int minuteOfDay, ClockStyle style);
QString formatHourMinute(DateTime at);  // 9:05, by the local clock
QString spanInWords(int days);          // Nine days, Three weeks, Four months
// A value in hours, minutes or seconds as hours; nothing for an unknown unit.
std::optional<double> durationInHours(double value, QStringView unit);

QString numberWord(std::int64_t n);          // Words up to twelve, then grouped digits.
QString numberInWords(std::int64_t n);       // Words up to ninety-nine, then grouped digits.
QString groupThousands(std::int64_t n);      // 1,234,567
QString formatCompactCount(std::int64_t n);  // 999, 2k, 1.5M, 10M
QString percentText(double fraction);        // 0.125 gives 13%
// From the counts themselves, so that no double stands between them: 29 of 200 gives 15%, and 0 of 0 gives 0%.
QString percentText(std::int64_t part, std::int64_t whole);
// The share of `whole` that `part` is, in whole percent, halves away from zero; 0 when `whole` is not above 0.
std::int64_t roundedPercent(std::int64_t part, std::int64_t whole);
// How the number of a count reads.
enum class CountStyle {
  grouped,  // 1,234
  digits,   // 1234, for a number that is not a count to read (an id, a year)
  word,     // twelve, 13 (numberWord)
  words,    // ninety-nine, 1,234 (numberInWords)
};
QString formatCount(std::int64_t n, const QString& noun,
                    CountStyle style = CountStyle::grouped);  // 1 prompt, 2 prompts
QString formatCount(std::int64_t n, const QString& singular, const QString& plural,
                    CountStyle style = CountStyle::grouped);  // 1 entry, 1,500 entries
// The word that agrees with a count: the singular for one, else the plural (is/are, session/sessions).
inline QString forCount(std::int64_t n, const QString& singular, const QString& plural) {
  return n == 1 ? singular : plural;
}
// The same for an amount that may have a fraction, such as a mean: only exactly one takes the singular (1.5 events).
inline QString forAmount(double amount, const QString& singular, const QString& plural) {
  return amount == 1 ? singular : plural;
}

QString capitalizeFirst(const QString& text);
QString lowercaseFirst(const QString& text);

// a, b and c
QString listWithAnd(const QStringList& items);
inline QString listWithAnd(const std::same_as<std::vector<QString>> auto& items) {
  return listWithAnd(QStringList(items.begin(), items.end()));
}

// One or two distinct agents by name; any other number as "3 agents".
QString connectedAgentsPhrase(QStringList displayNames);

}  // namespace tavi
