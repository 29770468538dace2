#pragma once

#include "base/date_time.h"
#include "base/enum_table.h"

namespace tavi {

enum class DayPart { earlyMorning, morning, midday, afternoon, evening };
struct DayPartRow {
  DayPart value;
  const char* id;
  const char* label;
  int endHour;
};
inline constexpr auto kDayParts = enumTable<DayPart, DayPartRow>({
    {DayPart::earlyMorning, "earlyMorning", "before 8", 8},
    {DayPart::morning, "morning", "8–11", 11},
    {DayPart::midday, "midday", "11–2", 14},
    {DayPart::afternoon, "afternoon", "2–5", 17},
    {DayPart::evening, "evening", "after 5", 24},
});

// By the local clock.
inline DayPart dayPartOf(DateTime at) {
  const int hour = at.toLocal().hour();
  for (const DayPartRow& part : kDayParts) {
    if (hour < part.endHour) return part.value;
  }
  return DayPart::evening;
}

}  // namespace tavi
