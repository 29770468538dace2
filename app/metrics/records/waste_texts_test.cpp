#include "app/metrics/records/waste_counted.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

WasteCounted countedOf(std::initializer_list<std::pair<int, WasteHourBin>> hours) {
  WasteCounted counted{.days = 3, .silence = WasteCountedSilence::none};
  for (const auto& [hour, bin] : hours) counted.hours.at(hour) = bin;
  return counted;
}

TEST(WasteTexts, NameEveryClockTheHoursWereReadOn) {
  EXPECT_FALSE(wasteClocksLine({}));
  EXPECT_EQ(wasteClocksLine({"Europe/Berlin"}), "Hours on this Mac's clock, Europe/Berlin.");
  EXPECT_EQ(wasteClocksLine({"Europe/Berlin", "UTC"}), "Hours on two clocks, Europe/Berlin and UTC.");
  EXPECT_EQ(wasteClocksLine({"America/New_York", "Europe/Berlin", "UTC"}),
            "Hours on three clocks, America/New_York, Europe/Berlin and UTC.");
}

TEST(WasteTexts, GiveTheFailedShareFromTheCountsItCanTrust) {
  EXPECT_FALSE(failedShareLine(countedOf({{9, {.slots = 2}}})));
  EXPECT_EQ(failedShareLine(countedOf({{9, {.slots = 1, .toolCalls = 25, .failures = 1}},
                                       {10, {.slots = 1, .toolCalls = 25, .failures = 1}}})),
            "2 failed, 4.0% of 50 calls.");
  // More failed than called is left out of the line; the bar still stands for it.
  const WasteCounted mixed = countedOf({{9, {.slots = 1, .toolCalls = 40, .failures = 1}},
                                        {14, {.slots = 2, .toolCalls = 1000, .failures = 120}},
                                        {22, {.slots = 1, .toolCalls = 3, .failures = 200}}});
  EXPECT_EQ(failedShareLine(mixed), "121 failed, 12% of 1,040 calls. Hour by hour it ran 2.5% to 12%.");
  EXPECT_EQ(failedCallsBarsLabel(mixed), "FAILED CALLS · FULL BAR = 200");
  EXPECT_EQ(failedCallsBarsLabel(countedOf({{9, {.slots = 1, .failures = 0}}})), "FAILED CALLS");
  EXPECT_EQ(countedHoursLine(mixed), "4 counted hours across 3 days of your history.");
}

TEST(WasteTexts, ListTheStoresAndTheSpanInTheirOwnWords) {
  EXPECT_EQ(wasteStoresPhrase({"cursor"}), "Cursor");
  EXPECT_EQ(wasteStoresPhrase({"claude_code", "cursor"}), "Claude Code and Cursor");
  EXPECT_EQ(wasteStoresPhrase({"claude_code", "codex", "cursor"}), "Claude Code, Codex and Cursor");
  WasteCounted counted;
  EXPECT_EQ(wasteSpanHeader(counted), "IMPORTED HISTORY");
  counted.firstDay = Date(2025, 3, 3);
  counted.lastDay = Date(2025, 4, 9);
  EXPECT_EQ(wasteSpanHeader(counted), "IMPORTED HISTORY · MAR 3 – APR 9");
  counted.lastDay = counted.firstDay;
  EXPECT_EQ(wasteSpanHeader(counted), "IMPORTED HISTORY · MAR 3");
  counted.firstDay = Date(2025, 3, 6);
  counted.lastDay = Date(2026, 3, 5);
  EXPECT_EQ(wasteSpanHeader(counted), "IMPORTED HISTORY · MAR 6 2025 – MAR 5 2026");
  counted.firstDay = Date(2025, 12, 30);
  counted.lastDay = Date(2026, 1, 2);
  EXPECT_EQ(wasteSpanHeader(counted), "IMPORTED HISTORY · DEC 30 2025 – JAN 2 2026");
}

}  // namespace
}  // namespace tavi
