#include "base/wording.h"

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
           {formatHours(725), "12h 05"},
           {formatElapsedShort(59s), "under a minute"},
           {formatElapsedShort(2h), "2h"},
           {formatElapsedShort(125min), "2h 5m"},
           {formatDayRange(monday, monday.plusDays(6)), "3–9 Mar"},
           {formatDayRange(monday.plusDays(-3), monday), "28 Feb – 3 Mar"},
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

}  // namespace
}  // namespace tavi
