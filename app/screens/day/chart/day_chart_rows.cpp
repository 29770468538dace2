#include "app/screens/day/chart/day_chart_rows.h"

#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

// Its name, or else its place.
QString projectRowLabel(const DayChartData& data, const QString& key, std::size_t index) {
  constexpr const char* kPlaces[kDayChartProjectSlots] = {"1st", "2nd", "3rd", "4th"};
  const auto named = data.projectNames.find(key);
  return named == data.projectNames.end() || isBlank(named->second) ? kPlaces[index] : trim(named->second);
}

}  // namespace

int DayChartProjectRow::toolCallsIn(const WorkHour& hour) const {
  int sum = 0;
  for (const auto& [key, calls] : hour.projects) {
    if (calls > 0 && projectKeys.contains(key)) sum += calls;
  }
  return sum;
}

std::vector<DayChartProjectRow> buildProjectRows(const DayChartData& data) {
  std::map<QString, std::int64_t> totals;
  for (const WorkHour& hour : data.hours) {
    for (const auto& [key, calls] : hour.projects) {
      if (calls > 0) totals[key] += calls;
    }
  }
  std::vector<QString> keys = mapped(totals, [](const auto& total) { return total.first; });
  sortByDescending(keys, [&](const QString& key) { return totals.at(key); });
  std::vector<DayChartProjectRow> rows;
  for (const QString& key : keys) {
    if (rows.size() < kDayChartProjectSlots) {
      rows.push_back({{key}, projectRowLabel(data, key, rows.size())});
    } else {
      rows.back().projectKeys << key;
      rows.back().label = "more";
    }
  }
  return rows;
}

std::vector<MinuteSpan> projectSegments(const DayChartData& data, const DayChartProjectRow& row) {
  auto active = mapped(filtered(data.hours, [&](const WorkHour& hour) { return row.toolCallsIn(hour) > 0; }),
                       &WorkHour::startMinute);
  sortBy(active);
  std::vector<MinuteSpan> segments;
  for (const int start : active) {
    if (segments.empty() || start > segments.back().endMinute) segments.push_back({start});
    segments.back().endMinute = start + 60;
  }
  return segments;
}

int LabelLanes::place(double left, double right) {
  constexpr double kClearance = 6;
  const auto collides = [&](const auto& other) {
    return left < other.second + kClearance && other.first < right + kClearance;
  };
  int lane = 0;
  while (lane < std::min(count(), limit_ - 1) && std::ranges::any_of(lanes_[lane], collides)) ++lane;
  if (lane == count()) lanes_.emplace_back();
  lanes_[lane].emplace_back(left, right);
  return lane;
}

}  // namespace tavi
