#include "base/date_time.h"

#include <ctime>

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(DateTime, ParsesLenientlyAndPrintsCanonically) {
  const ScopedTimeZone berlin("Europe/Berlin");
  for (auto [text, iso] : {
           std::pair{"2025-03-03T12:00:00.123456+02:00", "2025-03-03T10:00:00.123456Z"},
           {"2025-03-03", "2025-03-03T00:00:00.000"},
           {"2025-03-03 09:05", "2025-03-03T09:05:00.000"},
           {"20250303T090501z", "2025-03-03T09:05:01.000Z"},
           {"2025-03-03T09:05:01,1234567891-0130", "2025-03-03T10:35:01.123456Z"},
           {"2025-02-31T00:00:00.5", "2025-03-03T00:00:00.500"},
           {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
           {"2025-03-30T02:30", "2025-03-30T03:30:00.000"},
           {"2024-02-29T23:59:59.9999999Z", "2024-02-29T23:59:59.999999Z"},
           {"2000-02-29T00:00:00,1Z", "2000-02-29T00:00:00.100Z"},
           {"2100-02-29T00:00:00Z", "2100-03-01T00:00:00.000Z"},
           {"2025-04-31T12:00:00Z", "2025-05-01T12:00:00.000Z"},
           {"2025-12-31T24:00:00Z", "2026-01-01T00:00:00.000Z"},
           {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
       }) {
    ASSERT_TRUE(DateTime::parse(text)) << text;
    EXPECT_EQ(DateTime::parse(text)->toIso(), iso);
  }
  for (const char* text :
       {"", "2025", "2025-3-3", "2025-03-03T", "2025-03-03T09:05x", "2025-03-03Z", "999999-01-01",
        "2025-03-03T09:05:01.Z", "2025-03-03T09:05:01.1x2Z", "2025-03-0xT09:05:01Z", "2025-03-03T09:/5:01Z"}) {
    EXPECT_FALSE(DateTime::parse(text)) << text;
  }
}

TEST(DateTime, CalendarDaysAndElapsedTimeDifferAcrossAClockChange) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const DateTime saturday = DateTime::local(2025, 3, 29);
  EXPECT_EQ(saturday.plusDays(2).toIso(), "2025-03-31T00:00:00.000");
  EXPECT_EQ((saturday + 48h).toIso(), "2025-03-31T01:00:00.000");
  EXPECT_EQ(calendarDaysBetween(saturday, saturday.plusDays(2)), 2);
  EXPECT_EQ(weekStartOf("2025-03-30T23:59"_at), "2025-03-24"_at);
  EXPECT_EQ(dayKey("2025-03-30T22:30Z"_at), "2025-03-31");
}

// Read in any order, on either side of a change and after the zone itself changes, each instant keeps its own offset.
TEST(DateTime, ReadsTheOffsetOfEachInstantWhateverWasReadBefore) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const struct {
    const char* instant;
    const char* local;
  } readings[] = {
      {"2025-03-30T00:59:59Z", "2025-03-30T01:59:59.000"}, {"2025-03-30T01:00:00Z", "2025-03-30T03:00:00.000"},
      {"2025-10-26T00:59:59Z", "2025-10-26T02:59:59.000"}, {"2025-10-26T01:00:00Z", "2025-10-26T02:00:00.000"},
      {"2025-03-30T00:59:59Z", "2025-03-30T01:59:59.000"}, {"2025-07-01T12:00:00Z", "2025-07-01T14:00:00.000"},
      {"1880-01-01T00:00:00Z", "1880-01-01T00:53:28.000"}, {"2025-03-30T01:00:00Z", "2025-03-30T03:00:00.000"},
  };
  for (const auto& [instant, local] : readings)
    EXPECT_EQ(DateTime::parse(instant)->toLocal().toIso(), local) << instant;
  const Date july(2025, 7, 1);
  EXPECT_EQ(july.midnight().toUtc().toIso(), "2025-06-30T22:00:00.000Z");
  {
    const ScopedTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ("2025-07-01T12:00:00Z"_at.toLocal().toIso(), "2025-07-01T21:00:00.000");
    EXPECT_EQ(july.midnight().toUtc().toIso(), "2025-06-30T15:00:00.000Z");
  }
  EXPECT_EQ("2025-07-01T12:00:00Z"_at.toLocal().toIso(), "2025-07-01T14:00:00.000");
  EXPECT_EQ(july.midnight().toUtc().toIso(), "2025-06-30T22:00:00.000Z");
}

// The local day, clock time and offset of an instant as the C library reads them in the zone that TZ names.
struct SystemReading {
  Date date;
  Duration timeOfDay;
  Duration offset;

  bool operator==(const SystemReading&) const = default;
};

void PrintTo(const SystemReading& reading, std::ostream* out) {
  *out << reading.date.key().toStdString() << ' ' << reading.timeOfDay.count() << " us, " << inSeconds(reading.offset)
       << " s ahead";
}

SystemReading systemReading(std::int64_t second, Duration fraction) {
  const std::time_t instant = second;
  std::tm fields{};
  localtime_r(&instant, &fields);
  return {Date(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday),
          hours(fields.tm_hour) + minutes(fields.tm_min) + seconds(fields.tm_sec) + fraction,
          seconds(fields.tm_gmtoff)};
}

SystemReading ourReading(std::int64_t second, Duration fraction) {
  const DateTime at = DateTime::fromMicroseconds(second * 1'000'000 + fraction.count());
  return {at.date(), at.timeOfDay(), at.utcOffset()};
}

// Each instant on either side of every change of the clock from 1980 to 2030, read after one far from it, has the
// day, time and offset that the system gives: in zones that move by an hour, at midnight, by half an hour, by a
// quarter of an hour once, and ahead of UTC by a day.
TEST(DateTime, ReadsLocalFieldsAsTheSystemDoesAcrossEveryChange) {
  for (const char* zone :
       {"Europe/Berlin", "America/Sao_Paulo", "Australia/Lord_Howe", "Asia/Kathmandu", "Pacific/Apia"}) {
    const ScopedTimeZone ours(zone);
    const ScopedEnvironment system("TZ", QString(zone));
    tzset();
    const std::int64_t first = "1980-01-01T00:00:00Z"_at.microsecondsSinceEpoch() / 1'000'000;
    const std::int64_t last = "2030-01-01T00:00:00Z"_at.microsecondsSinceEpoch() / 1'000'000;
    constexpr std::int64_t kStep = 86'400;
    int changes = 0;
    for (std::int64_t second = first; second < last; second += kStep) {
      if (systemReading(second, {}).offset == systemReading(second + kStep, {}).offset) continue;
      // The change lies in this step: its first second is found by halving.
      std::int64_t before = second, after = second + kStep;
      while (after - before > 1) {
        const std::int64_t middle = before + (after - before) / 2;
        (systemReading(middle, {}).offset == systemReading(before, {}).offset ? before : after) = middle;
      }
      ++changes;
      // The first and the last microsecond of each second, so that either edge of a kept stretch is met from the
      // other side of it.
      for (const Duration fraction : {0us, 999'999us}) {
        for (const std::int64_t probe :
             {after, before, after, after + 1, before - 1, first, after - 7200, after + 7200}) {
          ASSERT_EQ(ourReading(probe, fraction), systemReading(probe, fraction))
              << zone << " at " << DateTime::fromMicroseconds(probe * 1'000'000, true).toIso().toStdString();
        }
      }
    }
    EXPECT_GT(changes, 0) << zone;
  }
  tzset();
}

// Each day's fields are those of stepping the calendar a day at a time over the leap rules of 1600 to 2400, and over
// the whole range of days they give back the same day.
TEST(Date, ReadsItsFieldsAsTheCalendarStepsThem) {
  const auto daysIn = [](int year, int month) {
    if (month == 2) return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
  };
  int year = 1600, month = 1, day = 1;
  for (Date date(1600, 1, 1); date < Date(2401, 1, 1); ++date) {
    ASSERT_EQ(std::tuple(date.year(), date.month(), date.day()), std::tuple(year, month, day)) << date.dayNumber();
    if (++day > daysIn(year, month)) {
      day = 1;
      if (++month > 12) month = 1, ++year;
    }
  }
  for (std::int64_t number = std::numeric_limits<int>::min(); number <= std::numeric_limits<int>::max();
       number += 999'983) {
    const Date date = Date::fromDayNumber(int(number));
    ASSERT_EQ(Date(date.year(), date.month(), date.day()), date) << number;
  }
  const Date last = Date::fromDayNumber(std::numeric_limits<int>::max());
  EXPECT_EQ(Date(last.year(), last.month(), last.day()), last);
  EXPECT_EQ(Date(-1, 12, 31).key(), "-0001-12-31");
  EXPECT_EQ(DateTime::utc(1969, 12, 31, 23, 59, 59).toIso(), "1969-12-31T23:59:59.000Z");
}

TEST(Date, RollsOver) {
  EXPECT_EQ(Date(2025, 1, 31).plusMonths(1), Date(2025, 3, 3));
  EXPECT_EQ(Date(2025, 1, 1).weekStart().key(), "2024-12-30");
  EXPECT_EQ(Date(1969, 12, 28).weekday(), 7);
  EXPECT_EQ(Date(987, 6, 5).key(), "0987-06-05");
}

}  // namespace
}  // namespace tavi
