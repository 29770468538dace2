#pragma once

#include "app/readings/load/demand/day_chart_data.h"

namespace tavi {

// One of the day's large projects, or all the smaller ones together.
struct DayChartProjectRow {
  QStringList projectKeys;
  QString label;

  int toolCallsIn(const WorkHour& hour) const;
};

inline constexpr std::size_t kDayChartProjectSlots = 4;

// Most tool calls first. Where there are more projects than slots, the last row holds the rest.
std::vector<DayChartProjectRow> buildProjectRows(const DayChartData& data);
// The runs of hours in which the row's projects had tool calls.
std::vector<MinuteSpan> projectSegments(const DayChartData& data, const DayChartProjectRow& row);

// Packs labels into a few lines, so that they keep clear of each other.
class LabelLanes {
 public:
  explicit LabelLanes(int limit) : limit_(limit) {}

  // The first lane with room for the label, or else the last.
  int place(double left, double right);
  int count() const { return int(lanes_.size()); }

 private:
  int limit_;
  std::vector<std::vector<std::pair<double, double>>> lanes_;
};

}  // namespace tavi
