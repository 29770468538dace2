#include "base/wording.h"

#include <array>

#include "base/numbers.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::array kWeekdays{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array kMonths{"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
constexpr std::array kBelowTwenty{"zero",     "one",     "two",     "three",     "four",     "five",    "six",
                                  "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                                  "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::array kTens{"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

}  // namespace

QString weekdayName(int weekday) { return kWeekdays[floorMod(weekday - 1LL, 7)]; }
QString shortWeekdayName(int weekday) { return weekdayName(weekday).first(3); }
QString monthName(int month) { return kMonths[floorMod(month - 1LL, 12)]; }
QString shortMonthName(int month) { return monthName(month).first(3); }

QString formatDayMonth(CalendarDay day) { return fmt("{} {}", day.day(), shortMonthName(day.month())); }

QString formatShortDate(CalendarDay day) { return fmt("{} {}", formatDayMonth(day), day.year()); }

QString formatShortWeekdayDayMonth(CalendarDay day) {
  return fmt("{} {}", shortWeekdayName(day.weekday()), formatDayMonth(day));
}

QString formatWeekdayDayMonth(CalendarDay day) {
  return fmt("{} {} {}", weekdayName(day), day.day(), monthName(day.month()));
}

QString formatDayRange(CalendarDay first, CalendarDay last, DayRangeForm form) {
  const auto dayAndMonth = [&](CalendarDay day) {
    return form.monthFirst ? fmt("{} {}", shortMonthName(day.month()), day.day()) : formatDayMonth(day);
  };
  if (first.year() != last.year())
    return fmt("{} {} – {} {}", dayAndMonth(first), first.year(), dayAndMonth(last), last.year());
  const QString year = form.year ? fmt(" {}", last.year()) : QString();
  if (first == last) return dayAndMonth(last) + year;
  if (form.eachMonth || first.month() != last.month())
    return fmt("{} – {}{}", dayAndMonth(first), dayAndMonth(last), year);
  if (form.monthFirst) return fmt("{}–{}{}", dayAndMonth(first), last.day(), year);
  return fmt("{}–{}{}", first.day(), dayAndMonth(last), year);
}

DayRangeEnds formatRangeEnds(CalendarDay first, CalendarDay last) {
  if (first.year() != last.year()) return {formatShortDate(first), formatShortDate(last)};
  return {formatDayMonth(first), formatDayMonth(last)};
}

QString formatDaysFromTo(CalendarDay first, CalendarDay last) {
  const DayRangeEnds ends = formatRangeEnds(first, last);
  return ends.first + " to " + ends.last;
}

QString dayLabelSince(CalendarDay day, CalendarDay today) {
  return today - day < 7 ? weekdayName(day) : formatWeekdayDayMonth(day);
}

QString dayRunPhrase(CalendarDay start, int days) {
  return fmt("{} days, from {} {}.", days, start.day(), monthName(start.month()));
}

int monthSpan(CalendarDay start, CalendarDay end) {
  return (end.year() - start.year()) * 12 + end.month() - start.month() + 1;
}

QString formatMinutes(std::int64_t minutes, MinutesStyle style) {
  const std::int64_t hours = minutes / 60;
  const QString rest = padZero(floorMod(minutes, 60));
  switch (style) {
    case MinutesStyle::hoursAndMinutes: return fmt("{}h {}", hours, rest);
    case MinutesStyle::compact: return minutes < 60 ? fmt("{}m", minutes) : fmt("{}h {}m", hours, rest);
    case MinutesStyle::elapsed:
      if (minutes < 1) return "under a minute";
      if (minutes < 60) return fmt("{}m", minutes);
      return minutes % 60 == 0 ? fmt("{}h", hours) : fmt("{}h {}m", hours, minutes % 60);
    case MinutesStyle::spans:
      if (minutes < 90) return fmt("{}m", minutes);
      return minutes % 60 == 0 ? fmt("{}h", hours) : fmt("{}h {}", hours, rest);
    case MinutesStyle::closedUp: return fmt("{}h{}", hours, rest);
  }
  return {};
}

QString formatClock(int minuteOfDay, ClockStyle style) {
  if (style == ClockStyle::padded && minuteOfDay >= kMinutesPerDay) return "midnight";
  const int ofDay = int(floorMod(minuteOfDay, kMinutesPerDay));
  const int hour = ofDay / 60;
  const int minute = ofDay % 60;
  const int twelve = (hour + 11) % 12 + 1;
  const char* meridiem = hour < 12 ? "am" : "pm";
  switch (style) {
    case ClockStyle::twentyFourHour: return fmt("{}:{}", hour, padZero(minute));
    case ClockStyle::padded: return fmt("{}:{}", padZero(hour), padZero(minute));
    case ClockStyle::namedHours:
      if (ofDay == 0) return "midnight";
      if (ofDay == 12 * 60) return "noon";
      [[fallthrough]];
    case ClockStyle::twelveHour: return fmt("{}{}{}", twelve, minute ? ":" + padZero(minute) : QString(), meridiem);
    case ClockStyle::spacedMeridiem: return fmt("{}:{} {}", twelve, padZero(minute), hour < 12 ? "AM" : "PM");
  }
  return {};
}

QString formatHourMinute(DateTime at) {
  const DateTime local = at.toLocal();
  return formatClock(local.hour() * 60 + local.minute(), ClockStyle::twentyFourHour);
}

QString spanInWords(int days) {
  const auto counted = [](int n, const QString& unit) { return fmt("{} {}", capitalizeFirst(numberInWords(n)), unit); };
  if (days < 14) return counted(days, forCount(days, "day", "days"));
  if (days < 60) return counted(roundToInt(days / 7.0), "weeks");
  return counted(roundToInt(days / 30.0), "months");
}

std::optional<double> durationInHours(double value, QStringView unit) {
  const QString name = trim(unit).toLower();
  if (QStringList{"", "h", "hr", "hrs", "hour", "hours"}.contains(name)) return value;
  if (QStringList{"min", "mins", "minute", "minutes"}.contains(name)) return value / 60;
  if (QStringList{"s", "sec", "secs", "second", "seconds"}.contains(name)) return value / 3600;
  return std::nullopt;
}

QString numberWord(std::int64_t n) { return n >= 0 && n <= 12 ? kBelowTwenty[n] : groupThousands(n); }

QString numberInWords(std::int64_t n) {
  if (n < 0 || n >= 100) return groupThousands(n);
  if (n < 20) return kBelowTwenty[n];
  return n % 10 == 0 ? kTens[n / 10] : fmt("{}-{}", kTens[n / 10], kBelowTwenty[n % 10]);
}

QString groupThousands(std::int64_t n) {
  QString text = QString::number(n);
  for (qsizetype at = text.size() - 3; at > (n < 0 ? 1 : 0); at -= 3) text.insert(at, ',');
  return text;
}

QString formatCompactCount(std::int64_t n) {
  const auto count = static_cast<double>(n);
  if (n < 1000) return QString::number(n);
  if (n < 999'500) return fmt("{}k", roundToInt(count / 1e3));
  if (n < 9'950'000) return formatFixed(count / 1e6, 1) + 'M';
  return fmt("{}M", roundToInt64(count / 1e6));
}

QString percentText(double fraction) { return fmt("{}%", roundToInt64(fraction * 100)); }

std::int64_t roundedPercent(std::int64_t part, std::int64_t whole) {
  if (whole <= 0) return 0;
  const std::int64_t twice = 200 * part;
  return twice >= 0 ? (twice + whole) / (2 * whole) : -((-twice + whole) / (2 * whole));
}

QString percentText(std::int64_t part, std::int64_t whole) { return fmt("{}%", roundedPercent(part, whole)); }

QString formatCount(std::int64_t n, const QString& noun, CountStyle style) {
  return formatCount(n, noun, noun + 's', style);
}

QString formatCount(std::int64_t n, const QString& singular, const QString& plural, CountStyle style) {
  const auto number = [&]() -> QString {
    switch (style) {
      case CountStyle::digits: return QString::number(n);
      case CountStyle::grouped: return groupThousands(n);
      case CountStyle::word: return numberWord(n);
      case CountStyle::words: return numberInWords(n);
    }
    return {};
  };
  return fmt("{} {}", number(), forCount(n, singular, plural));
}

QString capitalizeFirst(const QString& text) { return text.left(1).toUpper() + text.mid(1); }

QString lowercaseFirst(const QString& text) { return text.left(1).toLower() + text.mid(1); }

QString listWithAnd(const QStringList& items) {
  if (items.size() < 2) return items.value(0);
  return items.first(items.size() - 1).join(", ") + " and " + items.last();
}

QString connectedAgentsPhrase(QStringList displayNames) {
  displayNames.removeDuplicates();
  if (displayNames.size() == 1 || displayNames.size() == 2) return listWithAnd(displayNames);
  return fmt("{} agents", displayNames.size());
}

}  // namespace tavi
