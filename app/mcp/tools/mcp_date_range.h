#pragma once

#include <algorithm>
#include <span>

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
  // The part of a list of records, earliest first, whose `at` it contains.
  template <class Record>
  std::span<const Record> slice(const std::vector<Record>& records) const {
    const auto first = from ? std::ranges::lower_bound(records, *from, {}, &Record::at) : records.begin();
    return {first, to ? std::ranges::upper_bound(first, records.end(), *to, {}, &Record::at) : records.end()};
  }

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
