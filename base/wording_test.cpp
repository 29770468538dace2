#include "base/wording.h"

#include <limits>

#include "base/numbers.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(Wording, ChangesFormAtItsThresholds) {
  const Date monday(2025, 3, 3);
  for (const auto& [actual, expected] : {
           std::pair{numberWord(12), "twelve"},
           {numberWord(13), "13"},
           {numberInWords(21), "twenty-one"},
           {numberInWords(30), "thirty"},
           {numberInWords(1500), "1,500"},
           {groupThousands(-123456), "-123,456"},
           {spanInWords(1), "One day"},
           {spanInWords(14), "Two weeks"},
           {spanInWords(75), "Three months"},
           {formatCompactCount(1500), "2k"},
           {formatCompactCount(999'499), "999k"},
           {formatCompactCount(999'500), "1.0M"},
           {formatCompactCount(9'950'000), "10M"},
           {formatMinutes(725, MinutesStyle::hoursAndMinutes), "12h 05"},
           {formatMinutes(45, MinutesStyle::hoursAndMinutes), "0h 45"},
           {formatMinutes(59s, MinutesStyle::elapsed), "under a minute"},
           {formatMinutes(2h, MinutesStyle::elapsed), "2h"},
           {formatMinutes(125min, MinutesStyle::elapsed), "2h 5m"},
           {formatMinutes(59, MinutesStyle::compact), "59m"},
           {formatMinutes(65, MinutesStyle::compact), "1h 05m"},
           {formatMinutes(89, MinutesStyle::spans), "89m"},
           {formatMinutes(120, MinutesStyle::spans), "2h"},
           {formatMinutes(125, MinutesStyle::spans), "2h 05"},
           {formatMinutes(450, MinutesStyle::closedUp), "7h30"},
           {formatClock(545, ClockStyle::twentyFourHour), "9:05"},
           {formatClock(545, ClockStyle::padded), "09:05"},
           {formatClock(1440, ClockStyle::padded), "midnight"},
           {formatClock(0, ClockStyle::twelveHour), "12am"},
           {formatClock(725, ClockStyle::twelveHour), "12:05pm"},
           {formatClock(1500, ClockStyle::twelveHour), "1am"},
           {formatClock(0, ClockStyle::namedHours), "midnight"},
           {formatClock(720, ClockStyle::namedHours), "noon"},
           {formatClock(900, ClockStyle::namedHours), "3pm"},
           {formatClock(845, ClockStyle::spacedMeridiem), "2:05 PM"},
           {percentText(29, 200), "15%"},
           {percentText(23, 40), "58%"},
           {percentText(1, 3), "33%"},
           {percentText(1, 2), "50%"},
           {percentText(-1, 8), "-13%"},
           {percentText(3, 0), "0%"},
           {formatCount(1, "session"), "1 session"},
           {formatCount(3000, "star"), "3,000 stars"},
           {formatCount(1221, "session", CountStyle::word), "1,221 sessions"},
           {formatCount(1500, "entry", "entries", CountStyle::grouped), "1,500 entries"},
           {formatCount(2, "day", CountStyle::word), "two days"},
           {formatCount(21, "hour", CountStyle::words), "twenty-one hours"},
           {formatDayRange(monday, monday.plusDays(6)), "3–9 Mar"},
           {formatDayRange(monday.plusDays(-3), monday), "28 Feb – 3 Mar"},
           {formatDayRange(Date(2025, 12, 23), Date(2026, 12, 27)), "23 Dec 2025 – 27 Dec 2026"},
           {formatDayRange(Date(2025, 12, 29), Date(2026, 1, 4)), "29 Dec 2025 – 4 Jan 2026"},
           {formatDayRange(Date(2025, 12, 29), Date(2026, 12, 29)), "29 Dec 2025 – 29 Dec 2026"},
           {formatDayRange(monday, monday), "3 Mar"},
           {formatDayRange(monday, monday.plusDays(6), {.year = true}), "3–9 Mar 2025"},
           {formatDayRange(monday, monday.plusDays(6), {.eachMonth = true, .year = true}), "3 Mar – 9 Mar 2025"},
           {formatDayRange(monday.plusDays(-3), monday, {.year = true}), "28 Feb – 3 Mar 2025"},
           {formatDayRange(Date(2025, 12, 29), Date(2026, 1, 4), {.eachMonth = true}), "29 Dec 2025 – 4 Jan 2026"},
           {formatDayRange(monday, monday.plusDays(6), {.monthFirst = true}), "Mar 3–9"},
           {formatDayRange(monday.plusDays(-3), monday, {.monthFirst = true}), "Feb 28 – Mar 3"},
           {formatDayRange(Date(2025, 12, 29), Date(2026, 1, 4), {.monthFirst = true}), "Dec 29 2025 – Jan 4 2026"},
           {formatRangeEnds(monday, monday.plusDays(40)).last, "12 Apr"},
           {formatRangeEnds(Date(2025, 12, 29), Date(2026, 12, 29)).first, "29 Dec 2025"},
           {formatRangeEnds(Date(2025, 12, 29), Date(2026, 12, 29)).last, "29 Dec 2026"},
           {formatDaysFromTo(Date(2025, 12, 29), Date(2026, 1, 4)), "29 Dec 2025 to 4 Jan 2026"},
           {dayLabelSince(monday, monday.plusDays(6)), "Monday"},
           {dayLabelSince(monday, monday.plusDays(7)), "Monday 3 March"},
           {listWithAnd({"a", "b", "c"}), "a, b and c"},
           {connectedAgentsPhrase({"Codex", "Codex"}), "Codex"},
           {connectedAgentsPhrase({}), "0 agents"},
       }) {
    EXPECT_EQ(actual, expected);
  }
  EXPECT_EQ(durationInHours(90, u" MIN "), 1.5);
  EXPECT_EQ(durationInHours(7, u"days"), std::nullopt);
}

// A change between shares is read on their counts, where the doubles 0.4 and 0.45 fall just short of 0.05 apart.
TEST(Wording, CompareSharesOnTheirCounts) {
  const Share twentieth{1, 20};
  for (const auto& [from, to, sign] : {std::tuple{Share{8, 20}, Share{9, 20}, 1},
                                       {Share{9, 20}, Share{8, 20}, -1},
                                       {Share{40, 100}, Share{43, 100}, 0},
                                       {Share{2, 5}, Share{9, 20}, 1},
                                       {Share{3, 7}, Share{3, 7}, 0}})
    EXPECT_EQ(shareChangeSign(from, to, twentieth), sign) << from.part << "/" << from.whole << " " << to.part;
}

// The sign stands before the padding, and a number longer than the width is written whole.
TEST(Wording, PadsNumbersWithZeros) {
  for (const auto& [value, width, expected] : {std::tuple<std::int64_t, int, QString>{7, 2, "07"},
                                               {-7, 3, "-007"},
                                               {1234, 2, "1234"},
                                               {0, 0, "0"},
                                               {std::numeric_limits<std::int64_t>::min(), 4, "-9223372036854775808"}})
    EXPECT_EQ(padZero(value, width), expected) << value;
}

}  // namespace
}  // namespace tavi
