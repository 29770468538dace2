#pragma once

#include "base/enum_table.h"
#include "base/json.h"

namespace tavi {

// The `range` argument of a tool. Both ends are instants and included, so a bare date as `to` ends the range at the
// start of that day. Without either end it holds all time.
struct McpDateRange {
  std::optional<DateTime> from;
  std::optional<DateTime> to;

  // An end that is no date is open.
  static McpDateRange fromArgument(const Json& range) {
    return {range.get<DateTime>("from"), range.get<DateTime>("to")};
  }

  bool isOpen() const { return !from && !to; }
  bool contains(DateTime at) const { return !(from && at < *from) && !(to && at > *to); }
  Json toJson() const { return JsonObject{{"from", omitIfNull(from)}, {"to", omitIfNull(to)}}; }
};

enum class McpGranularity { day, week };
inline constexpr auto kMcpGranularities =
    enumTable<McpGranularity>({{McpGranularity::day, "day"}, {McpGranularity::week, "week"}});

// The first day of the bucket that holds `day`.
inline Date bucketStart(Date day, McpGranularity granularity) {
  return granularity == McpGranularity::week ? day.weekStart() : day;
}

}  // namespace tavi
