#pragma once

#include "base/date_time.h"
#include "base/enum_table.h"

namespace tavi {

// The calendar days, ending today, that the dashboard reads.
enum class DashboardRange { today, week, month, quarter, year };
struct DashboardRangeRow {
  DashboardRange value;
  const char* id;
  const char* label;
  int days;
  const char* phrase;      // In a sentence.
  const char* windowWord;  // In a caption.
};
inline constexpr auto kDashboardRanges = enumTable<DashboardRange, DashboardRangeRow>({
    {DashboardRange::today, "today", "Today", 1, "today", "today"},
    {DashboardRange::week, "week", "7d", 7, "these 7 days", "last 7 days"},
    {DashboardRange::month, "month", "30d", 30, "these 30 days", "last 30 days"},
    {DashboardRange::quarter, "quarter", "Quarter", 91, "these 13 weeks", "last 13 weeks"},
    {DashboardRange::year, "year", "Year", 365, "these 12 months", "last 12 months"},
});

constexpr int daysOf(DashboardRange range) { return kDashboardRanges[range].days; }
constexpr Date firstDayOf(DashboardRange range, Date today) { return today.plusDays(1 - daysOf(range)); }

// The colour family of a reading. A reading that is still learning is neutral.
enum class TaviStateTint { clear, restored, steady, strained, fragmented, neutral };
struct StateTintRow {
  TaviStateTint value;
  const char* id;
  const char* hex;
};
inline constexpr auto kStateTints = enumTable<TaviStateTint, StateTintRow>({
    {TaviStateTint::clear, "clear", "#a9e66b"},
    {TaviStateTint::restored, "restored", "#76d289"},
    {TaviStateTint::steady, "steady", "#5f7d52"},
    {TaviStateTint::strained, "strained", "#ffae00"},
    {TaviStateTint::fragmented, "fragmented", "#f05407"},
    {TaviStateTint::neutral, "neutral", "#2a2c31"},
});

}  // namespace tavi
