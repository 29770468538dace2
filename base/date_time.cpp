#include "base/date_time.h"

#include <cctz/civil_time.h>
#include <cctz/time_zone.h>

#include <QFileInfo>

#include <atomic>
#include <charconv>
#include <forward_list>
#include <limits>
#include <mutex>

#include "base/numbers.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;
constexpr cctz::civil_day kEpochDay(1970, 1, 1);
constexpr cctz::civil_second kEpoch(kEpochDay);

// The local zone as it is now, or null until it is first asked for. Zones stay for the life of the process, so a reader
// on another thread needs no lock.
constinit std::atomic<const cctz::time_zone*> currentZone{nullptr};

class LocalZone {
 public:
  static LocalZone& instance() {
    static auto* const zone = new LocalZone;
    return *zone;
  }

  const cctz::time_zone& get() const { return *currentZone.load(std::memory_order_acquire); }

  void set(cctz::time_zone zone) {
    const std::scoped_lock lock(mutex_);
    currentZone.store(&kept_.emplace_front(zone), std::memory_order_release);
  }

 private:
  LocalZone() { set(cctz::local_time_zone()); }

  std::mutex mutex_;
  std::forward_list<cctz::time_zone> kept_;
};

const cctz::time_zone& localZone() {
  if (const cctz::time_zone* zone = currentZone.load(std::memory_order_acquire)) [[likely]]
    return *zone;
  return LocalZone::instance().get();
}

// A day's year, month and day of the proleptic Gregorian calendar.
struct CivilDay {
  std::int64_t year;
  int month;
  int day;
};

// Worked out by the calendar's 400-year eras, each of 146,097 days, counted from a March so that the leap day ends a
// year: a few divisions, where stepping a civil day from 1970 walks the years between.
constexpr CivilDay civilDay(Date date) {
  const std::int64_t days = std::int64_t{date.dayNumber()} + 719'468;  // From 0000-03-01.
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;  // March is 0.
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  return {std::int64_t{yearOfEra} + era * 400 + (month <= 2), int(month),
          int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1)};
}

// The day key of the day `civil`, "YYYY-MM-DD", and answers the end.
char* writeDayKey(char* out, const CivilDay& civil) {
  out = writeZeroPadded(out, civil.year, 4);
  *out++ = '-';
  out = writeZeroPadded(out, civil.month, 2);
  *out++ = '-';
  return writeZeroPadded(out, civil.day, 2);
}

// The stretch between two of the local zone's transitions in which an offset holds. Instants read one after another
// nearly always fall in the same stretch, so each thread keeps the last one and asks the zone only outside it.
struct OffsetStretch {
  const cctz::time_zone* zone = nullptr;
  // In microseconds since the epoch: the first of the stretch and the first after it. Nothing lies between the two
  // until a stretch is found.
  std::int64_t from = 0;
  std::int64_t until = 0;
  std::int64_t offset = 0;  // In microseconds.
};

// Whole seconds in microseconds, held within the range of the type.
constexpr std::int64_t secondsInMicroseconds(std::int64_t seconds) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max() / kMicrosPerSecond;
  if (seconds > kMost) return std::numeric_limits<std::int64_t>::max();
  if (seconds < -kMost) return std::numeric_limits<std::int64_t>::min();
  return seconds * kMicrosPerSecond;
}

OffsetStretch stretchAround(const cctz::time_zone& zone, std::int64_t second) {
  const cctz::time_point<cctz::seconds> instant(cctz::seconds{second});
  const std::int64_t offset = zone.lookup(instant).offset;
  std::int64_t from = std::numeric_limits<std::int64_t>::min();
  std::int64_t until = std::numeric_limits<std::int64_t>::max();
  // A transition's civil times are read on the clock of the stretch's own side of it.
  cctz::time_zone::civil_transition transition;
  if (zone.next_transition(instant, &transition)) until = (transition.from - kEpoch) - offset;
  if (zone.prev_transition(instant + cctz::seconds{1}, &transition)) from = (transition.to - kEpoch) - offset;
  if (!(from <= second && second < until)) from = second, until = second + 1;
  return {&zone, secondsInMicroseconds(from), secondsInMicroseconds(until), offset * kMicrosPerSecond};
}

// The library is loaded with the program, never opened later, so its thread-local value is reached at a fixed offset
// from the thread's own block rather than through a call that looks the block up.
[[gnu::tls_model("initial-exec")]] constinit thread_local OffsetStretch lastStretch;

[[gnu::noinline]] std::int64_t localOffsetOutsideLastStretch(std::int64_t microseconds) {
  lastStretch = stretchAround(localZone(), floorDiv(microseconds, kMicrosPerSecond));
  return lastStretch.offset;
}

// The local clock's distance ahead of UTC at an instant, in microseconds. Every reading of a local field comes here, so
// the way through the kept stretch is kept short.
inline std::int64_t localOffset(std::int64_t microseconds) {
  const OffsetStretch& last = lastStretch;
  if (last.zone == currentZone.load(std::memory_order_acquire) && last.from <= microseconds &&
      microseconds < last.until) [[likely]] {
    return last.offset;
  }
  return localOffsetOutsideLastStretch(microseconds);
}

// The instant at which a clock, local or UTC, shows `timeOfDay` on `date`.
std::optional<DateTime> fromClock(Date date, Duration timeOfDay, bool isUtc) {
  std::int64_t seconds = std::int64_t{date.dayNumber()} * 86'400 + floorDiv(timeOfDay.count(), kMicrosPerSecond);
  if (!isUtc) seconds = localZone().lookup(kEpoch + seconds).pre.time_since_epoch().count();
  if (std::abs(seconds) > DateTime::kMaxMilliseconds / 1000) return std::nullopt;
  return DateTime::fromMicroseconds(seconds * kMicrosPerSecond + floorMod(timeOfDay.count(), kMicrosPerSecond), isUtc);
}

DateTime fromClockSaturating(Date date, Duration timeOfDay, bool isUtc) {
  if (const auto instant = fromClock(date, timeOfDay, isUtc)) return *instant;
  return DateTime::fromMilliseconds(date < Date() ? -DateTime::kMaxMilliseconds : DateTime::kMaxMilliseconds, isUtc);
}

class IsoScanner {
 public:
  explicit IsoScanner(std::string_view text) : rest_(text) {}

  bool atEnd() const { return rest_.empty(); }

  bool skip(std::string_view anyOf) {
    if (rest_.empty() || anyOf.find(rest_.front()) == std::string_view::npos) return false;
    rest_.remove_prefix(1);
    return true;
  }

  std::optional<Date> date() {
    const int yearSign = sign().value_or(1);
    // A year of five or six digits is followed by "-", or by the four digits of month and day.
    const std::size_t run = digitRun();
    const std::size_t width = run >= 8 ? run - 4 : run;
    if (width < 4 || width > 6) return std::nullopt;
    const int year = yearSign * *digits(width);
    const auto month = field("-");
    const auto day = month ? field("-") : std::nullopt;
    if (!day) return std::nullopt;
    return Date(year, *month, *day);
  }

  std::optional<Duration> time() {
    const auto hour = digits(2);
    if (!hour) return std::nullopt;
    const auto minute = field(":");
    const auto second = minute ? field(":") : std::nullopt;
    return hours(*hour) + minutes(minute.value_or(0)) + seconds(second.value_or(0)) + (second ? fraction() : 0us);
  }

  // The distance ahead of UTC, or nothing when no zone is written here.
  std::optional<Duration> zone() {
    IsoScanner ahead = *this;
    ahead.skip(" ");
    Duration offset{};
    if (!ahead.skip("zZ")) {
      const auto direction = ahead.sign();
      const auto hour = direction ? ahead.digits(2) : std::nullopt;
      if (!hour) return std::nullopt;
      offset = *direction * (hours(*hour) + minutes(ahead.field(":").value_or(0)));
    }
    *this = ahead;
    return offset;
  }

 private:
  std::size_t digitRun() const {
    std::size_t run = 0;
    while (run < rest_.size() && rest_[run] >= '0' && rest_[run] <= '9') ++run;
    return run;
  }

  std::optional<int> sign() {
    if (skip("-")) return -1;
    return skip("+") ? std::optional(1) : std::nullopt;
  }

  std::optional<int> digits(std::size_t count) {
    if (digitRun() < count) return std::nullopt;
    int value = 0;
    for (const char digit : rest_.substr(0, count)) value = value * 10 + (digit - '0');
    rest_.remove_prefix(count);
    return value;
  }

  // Two digits after an optional separator; takes nothing when they are not there.
  std::optional<int> field(std::string_view separator) {
    IsoScanner ahead = *this;
    ahead.skip(separator);
    const auto value = ahead.digits(2);
    if (value) *this = ahead;
    return value;
  }

  Duration fraction() {
    IsoScanner ahead = *this;
    if (!ahead.skip(".,") || ahead.digitRun() == 0) return {};
    *this = ahead;
    std::int64_t micros = 0;
    for (std::int64_t place = kMicrosPerSecond / 10; const auto digit = digits(1); place /= 10)
      micros += *digit * place;
    return Duration(micros);
  }

  std::string_view rest_;
};

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar whose fields are in range.
constexpr std::int64_t daysSinceEpoch(int year, int month, int day) {
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return std::int64_t{era} * 146'097 + dayOfEra - 719'468;
}

constexpr bool isInMonth(int year, int month, int day) {
  if (day <= 28) return day >= 1;
  if (month == 2) return day == 29 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= (month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31);
}

// The form that the agents write on nearly every line, "2025-03-03T10:01:00.000Z", read in one go. Nothing for any
// other form or a field out of its range, which the general reading handles.
std::optional<DateTime> parseUtcStamp(std::string_view text) {
  constexpr std::size_t kShapeSize = std::string_view("0000-00-00T00:00:00").size();
  if (text.size() < kShapeSize + 1 || text.back() != 'Z') return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
  // Each field's digits are read at once, and one test at the end tells whether any of them was not a digit.
  unsigned notDigits = 0;
  const auto number = [&](std::size_t at, std::size_t digits) {
    unsigned value = 0;
    for (std::size_t end = at + digits; at < end; ++at) {
      const unsigned digit = unsigned(static_cast<unsigned char>(text[at])) - '0';
      notDigits |= digit > 9;
      value = value * 10 + digit;
    }
    return int(value);
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  if (notDigits || month < 1 || month > 12 || !isInMonth(year, month, day) || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  // Digits past the sixth of a fraction are dropped.
  std::int64_t micros = 0;
  if (const std::string_view fraction = text.substr(kShapeSize, text.size() - kShapeSize - 1); !fraction.empty()) {
    if (fraction.size() < 2 || (fraction[0] != '.' && fraction[0] != ',')) return std::nullopt;
    for (std::size_t at = 1, place = kMicrosPerSecond / 10; at < fraction.size(); ++at, place /= 10) {
      if (fraction[at] < '0' || fraction[at] > '9') return std::nullopt;
      micros += (fraction[at] - '0') * std::int64_t(place);
    }
  }
  const std::int64_t seconds = daysSinceEpoch(year, month, day) * 86'400 + hour * 3'600 + minute * 60 + second;
  return DateTime::fromMicroseconds(seconds * kMicrosPerSecond + micros, true);
}

}  // namespace

Date::Date(int year, int month, int day) : days_(saturateToInt(cctz::civil_day(year, month, day) - kEpochDay)) {}

std::optional<Date> Date::parse(QStringView text) {
  const QByteArray bytes = text.toLatin1();
  if (!DateTime::parse(bytesOf(bytes))) return std::nullopt;
  return IsoScanner(bytesOf(bytes)).date();
}

int Date::year() const { return int(civilDay(*this).year); }
int Date::month() const { return civilDay(*this).month; }
int Date::day() const { return civilDay(*this).day; }
int Date::weekday() const { return int(floorMod(std::int64_t{days_} + 3, 7)) + 1; }  // 1970 began on a Thursday.

// Days are mostly asked for one after another, so each thread keeps the last one.
DateTime Date::midnight() const {
  struct Known {
    const cctz::time_zone* zone = nullptr;
    int day = 0;
    DateTime at;
  };
  thread_local Known last;
  const cctz::time_zone* const zone = &localZone();
  if (last.zone != zone || last.day != dayNumber()) last = {.zone = zone, .day = dayNumber(), .at = at(0)};
  return last.at;
}

DateTime Date::at(int hour, int minute, int second) const {
  return fromClockSaturating(*this, hours(hour) + minutes(minute) + seconds(second), false);
}

QString Date::key() const {
  char text[48];
  return QString::fromLatin1(text, writeDayKey(text, civilDay(*this)) - text);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  return Date(year, month, day).at(hour, minute, second) + milliseconds(millisecond);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const Duration timeOfDay = hours(hour) + minutes(minute) + seconds(second) + milliseconds(millisecond);
  return fromClockSaturating(Date(year, month, day), timeOfDay, true);
}

DateTime DateTime::fromMilliseconds(std::int64_t sinceEpoch, bool isUtc) {
  return {clampTo(sinceEpoch, -kMaxMilliseconds, kMaxMilliseconds) * 1000, isUtc};
}

std::optional<DateTime> DateTime::tryFromMilliseconds(std::int64_t sinceEpoch, bool isUtc) {
  if (sinceEpoch < -kMaxMilliseconds || sinceEpoch > kMaxMilliseconds) return std::nullopt;
  return fromMilliseconds(sinceEpoch, isUtc);
}

std::optional<DateTime> DateTime::parse(QStringView text) { return parse(bytesOf(text.toLatin1())); }

std::optional<DateTime> DateTime::parse(std::string_view text) {
  if (const auto stamp = parseUtcStamp(text)) return stamp;
  IsoScanner scanner(text);
  const auto date = scanner.date();
  if (!date) return std::nullopt;
  if (scanner.atEnd()) return fromClock(*date, {}, false);
  const auto time = scanner.skip("T ") ? scanner.time() : std::nullopt;
  if (!time) return std::nullopt;
  const auto offset = scanner.zone();
  if (!scanner.atEnd()) return std::nullopt;
  return fromClock(*date, *time - offset.value_or(0us), offset.has_value());
}

QString DateTime::toIso() const {
  const std::int64_t micros = timeOfDay().count();
  const std::int64_t second = micros / kMicrosPerSecond;
  const std::int64_t fraction = micros % kMicrosPerSecond;
  char text[96];
  char* out = writeDayKey(text, civilDay(date()));
  *out++ = 'T';
  out = writeZeroPadded(out, second / 3600, 2);
  *out++ = ':';
  out = writeZeroPadded(out, second / 60 % 60, 2);
  *out++ = ':';
  out = writeZeroPadded(out, second % 60, 2);
  *out++ = '.';
  out = fraction % 1000 == 0 ? writeZeroPadded(out, fraction / 1000, 3) : writeZeroPadded(out, fraction, 6);
  if (isUtc_) *out++ = 'Z';
  return QString::fromLatin1(text, out - text);
}

std::int64_t DateTime::millisecondsSinceEpoch() const { return floorDiv(microseconds_, 1000); }

Duration DateTime::utcOffset() const { return Duration(isUtc_ ? 0 : localOffset(microseconds_)); }

Date DateTime::date() const {
  return Date::fromDayNumber(int(floorDiv(microseconds_ + (isUtc_ ? 0 : localOffset(microseconds_)), kMicrosPerDay)));
}

Duration DateTime::timeOfDay() const {
  return Duration(floorMod(microseconds_ + (isUtc_ ? 0 : localOffset(microseconds_)), kMicrosPerDay));
}

DateTime DateTime::plusDays(int days) const { return fromClockSaturating(date().plusDays(days), timeOfDay(), isUtc_); }

Duration DateTime::operator-(DateTime earlier) const {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(microseconds_, earlier.microseconds_, &difference)) {
    return *this < earlier ? -Duration::max() : Duration::max();
  }
  return Duration(difference);
}

QString localTimeZoneName() {
  QString name = QString::fromStdString(localZone().name());
  if (name == "localtime") name = "/etc/localtime";
  if (!name.startsWith('/')) return name;
  const QString zone = QFileInfo(name).symLinkTarget().section("zoneinfo/", 1);
  return zone.isEmpty() ? "UTC" : zone;
}

bool setLocalTimeZone(const QString& name) {
  cctz::time_zone zone;
  if (!cctz::load_time_zone(name.toStdString(), &zone)) return false;
  LocalZone::instance().set(zone);
  return true;
}

}  // namespace tavi
