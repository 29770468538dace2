#pragma once

#include <QString>

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "app/model/calendar_shape.h"
#include "app/model/demand_reading.h"
#include "base/enum_table.h"

// The demand of one local day, as the day chart draws it. Minutes count from midnight by the local clock.
namespace tavi {

struct MinuteSpan {
  int startMinute = 0;
  int endMinute = 0;  // Excluded.

  bool operator==(const MinuteSpan&) const = default;
};

enum class WorkFriction { retryStorm, compaction, subagents };
inline constexpr auto kWorkFrictions = enumTable<WorkFriction>({
    {WorkFriction::retryStorm, "retryStorm", "retry storm"},
    {WorkFriction::compaction, "compaction", "compacted"},
    {WorkFriction::subagents, "subagents", "subagents"},
});

// An hour that had tool calls or retry storms.
struct WorkHour {
  OrderedMap<QString, int> projects;  // Tool calls by project key.
  int retryStorms = 0;
  int startMinute = 0;
  int toolCalls = 0;
};

// "tests green", "commit", "push" or another checkpoint.
struct WorkMark {
  QString label;
  int minute = 0;

  bool operator==(const WorkMark&) const = default;
};

struct FrictionEvent {
  WorkFriction kind = WorkFriction::retryStorm;
  int minute = 0;  // The start of its hour.

  bool operator==(const FrictionEvent&) const = default;
};

struct DayChartData {
  std::vector<WorkHour> hours;
  std::vector<WorkMark> marks;
  std::map<QString, QString> projectNames;  // By project key; only those that have a name.
  std::vector<MinuteSpan> calendarBlocks;
  std::vector<MinuteSpan> frictionWindows;  // When friction was being collected.
  std::vector<FrictionEvent> frictionEvents;

  bool hasWork() const { return !hours.empty() || !marks.empty(); }
};

// From an hourly reading, leaving project names and calendar blocks empty. Nothing for a day without work.
std::optional<DayChartData> buildDayChartData(const DemandReading& reading, Date day);

// The busy time of the calendar events that start on the day: in order, merged, and cut at midnight.
std::vector<MinuteSpan> calendarBlocksOf(std::span<const CalendarEventShape> events, Date day);

}  // namespace tavi
