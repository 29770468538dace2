#pragma once

#include <QString>

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// Instants, calendar days and spans. "Local" is the zone of the process, which honours TZ. Thread-safe.
namespace tavi {

using namespace std::chrono_literals;

// Elapsed time. Write it as 90s, 5min, 24h or minutes(n).
using Duration = std::chrono::microseconds;

constexpr Duration milliseconds(std::int64_t count) { return std::chrono::milliseconds(count); }
constexpr Duration seconds(std::int64_t count) { return std::chrono::seconds(count); }
constexpr Duration minutes(std::int64_t count) { return std::chrono::minutes(count); }
constexpr Duration hours(std::int64_t count) { return std::chrono::hours(count); }
// Spans of 24 hours. To step the calendar use plusDays; to count it, subtract two Dates.
constexpr Duration elapsedDays(std::int64_t count) { return hours(24 * count); }

// Whole units, cut towards zero.
constexpr std::int64_t inMilliseconds(Duration span) { return span / 1ms; }
constexpr std::int64_t inSeconds(Duration span) { return span / 1s; }
constexpr std::int64_t inMinutes(Duration span) { return span / 1min; }
constexpr std::int64_t inHours(Duration span) { return span / 1h; }
constexpr std::int64_t inElapsedDays(Duration span) { return span / 24h; }

inline constexpr int kMinutesPerDay = 24 * 60;

class DateTime;

// A day of the calendar, in no zone. The key of everything that is kept per day or per week.
class Date {
 public:
  constexpr Date() = default;
  // Fields out of range roll over: (2025, 2, 31) is 3 March, (2025, 3, 0) the last of February.
  Date(int year, int month, int day);
  static constexpr Date fromDayNumber(int daysSince1970) { return Date(daysSince1970); }
  // The calendar day written in a text that DateTime::parse accepts.
  static std::optional<Date> parse(QStringView text);

  int year() const;
  int month() const;
  int day() const;
  int weekday() const;  // Monday is 1, Sunday 7.
  constexpr int dayNumber() const { return days_; }

  constexpr Date plusDays(int days) const { return Date(days_ + days); }
  Date plusMonths(int months) const { return {year(), month() + months, day()}; }
  Date weekStart() const { return plusDays(1 - weekday()); }  // The Monday.
  Date monthStart() const { return plusDays(1 - day()); }

  DateTime midnight() const;                                    // Local.
  DateTime at(int hour, int minute = 0, int second = 0) const;  // By the local clock.

  QString key() const;  // "2025-03-03"

  // Calendar days from `b` to `a`.
  friend constexpr int operator-(Date a, Date b) { return a.days_ - b.days_; }
  constexpr Date& operator++() { return *this = plusDays(1); }
  constexpr auto operator<=>(const Date&) const = default;
  friend std::size_t qHash(Date date, std::size_t seed = 0) { return seed ^ std::size_t(date.days_); }

 private:
  constexpr explicit Date(int days) : days_(days) {}

  int days_ = 0;
};

// An instant, and whether its fields and text are read in UTC or in local time. Comparisons see only the instant.
class DateTime {
 public:
  // The distance from 1970 beyond which a number from outside is not a time.
  static constexpr std::int64_t kMaxMilliseconds = 8'640'000'000'000'000;

  constexpr DateTime() = default;
  // Fields out of range roll over. A time that the clock skipped lands after the gap; a repeated one is the first.
  static DateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);
  static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
  static constexpr DateTime fromMicroseconds(std::int64_t sinceEpoch, bool isUtc = false) {
    return {sinceEpoch, isUtc};
  }
  // Saturates at ±kMaxMilliseconds; tryFromMilliseconds gives nothing there.
  static DateTime fromMilliseconds(std::int64_t sinceEpoch, bool isUtc = false);
  static std::optional<DateTime> tryFromMilliseconds(std::int64_t sinceEpoch, bool isUtc = false);

  // Lenient ISO 8601: a bare date is local midnight, a time without a zone is local, "Z" or an offset gives UTC.
  static std::optional<DateTime> parse(QStringView text);
  static std::optional<DateTime> parse(std::string_view text);
  static std::optional<DateTime> parse(const char* text) { return parse(std::string_view(text)); }

  // Three fraction digits, six when the microseconds are not zero; "Z" for UTC and never an offset.
  QString toIso() const;

  constexpr std::int64_t microsecondsSinceEpoch() const { return microseconds_; }
  std::int64_t millisecondsSinceEpoch() const;
  constexpr bool isUtc() const { return isUtc_; }
  constexpr DateTime toUtc() const { return {microseconds_, true}; }
  constexpr DateTime toLocal() const { return {microseconds_, false}; }
  Duration utcOffset() const;

  // Fields, in UTC for a UTC value and in local time otherwise.
  Date date() const;
  int year() const { return date().year(); }
  int month() const { return date().month(); }
  int day() const { return date().day(); }
  int weekday() const { return date().weekday(); }
  Duration timeOfDay() const;  // As the clock shows it, which is not the time since midnight when the clock changes.
  int minuteOfDay() const { return int(inMinutes(timeOfDay())); }
  int hour() const { return int(inHours(timeOfDay())); }
  int minute() const { return minuteOfDay() % 60; }
  int second() const { return int(inSeconds(timeOfDay()) % 60); }

  // The local calendar day, whatever the flag.
  Date localDate() const { return toLocal().date(); }

  // The same clock time so many calendar days on.
  DateTime plusDays(int days) const;

  constexpr DateTime operator+(Duration span) const { return {microseconds_ + span.count(), isUtc_}; }
  constexpr DateTime operator-(Duration span) const { return *this + -span; }
  constexpr DateTime& operator+=(Duration span) { return *this = *this + span; }
  constexpr DateTime& operator-=(Duration span) { return *this = *this - span; }
  Duration operator-(DateTime earlier) const;
  constexpr bool operator==(const DateTime& other) const { return microseconds_ == other.microseconds_; }
  constexpr auto operator<=>(const DateTime& other) const { return microseconds_ <=> other.microseconds_; }

 private:
  constexpr DateTime(std::int64_t microseconds, bool isUtc) : microseconds_(microseconds), isUtc_(isUtc) {}

  std::int64_t microseconds_ = 0;
  bool isUtc_ = false;
};

// The local midnight of the instant's local day, and of that week's Monday.
inline DateTime dateOnly(DateTime at) { return at.localDate().midnight(); }
inline DateTime weekStartOf(DateTime at) { return at.localDate().weekStart().midnight(); }

// Calendar days from the local day of `from` to that of `to`.
inline int calendarDaysBetween(DateTime from, DateTime to) { return to.localDate() - from.localDate(); }

// The local day as "2025-03-03".
inline QString dayKey(DateTime at) { return at.localDate().key(); }

// The IANA name of the local zone ("Europe/Berlin"), or "UTC" when the system does not say.
QString localTimeZoneName();

// Makes the named zone local. False, and no change, when there is no such zone.
bool setLocalTimeZone(const QString& name);

}  // namespace tavi

template <>
struct std::hash<tavi::Date> {
  std::size_t operator()(tavi::Date date) const { return qHash(date); }
};
