#pragma once

#include "app/design/theme.h"
#include "app/metrics/lanes/week_lane_record.h"
#include "ui/core/widget.h"

namespace tavi {

struct InFlightLanesStyle {
  Color holdingInk;
  Color axisInk;
  Color eveningAmber;
  TextStyle labelStyle;
  TextStyle figureStyle;
};

InFlightLanesStyle inFlightLanesStyle(const Theme& theme);

// A week of agent sessions: a block for each day, and in it a bar for each session across the hours it was active.
// Nothing when no lane is shown.
struct InFlightLanesChart {
  WeekLaneRecord record;
  InFlightLanesStyle style;

  Widget build(Context& context) const;
};

// The day rows of a record (`weekLaneDayRows`) under its chart, in the monospace face: a gap of 8 above the first, and
// none at all for no rows.
Widgets laneDayRowWidgets(const QStringList& rows, const SurfacePalette& palette);

// The record's first day alone, without a legend. Its rows move closer together where the room is too low for them.
struct InFlightDayChart {
  WeekLaneRecord record;
  InFlightLanesStyle style;

  Widget build(Context& context) const;
};

// One day's shown lanes, each in the first row that has been free for a quarter of an hour. Points into `lanes`.
using InFlightRows = std::vector<std::vector<const SessionLane*>>;
InFlightRows assignInFlightLanes(std::span<const SessionLane> lanes);

enum class LaneMark { agent, steering, eveningSteering };

struct MarkedLaneSpan {
  LaneSpan span;
  LaneMark mark = LaneMark::agent;

  bool operator==(const MarkedLaneSpan&) const = default;
};

// The lane's spans cut into the agent's time and the user's. None for a lane that does not know when it was holding.
std::vector<MarkedLaneSpan> laneMarks(const SessionLane& lane);

// From 6 to 23, widened to take in every span.
std::pair<int, int> inFlightHourRange(const WeekLaneRecord& record);
// Of the picture without its legend: of the record's first `days`.
double inFlightChartHeight(const WeekLaneRecord& record, int days = 7);
// Explains only the marks that appear.
QString inFlightLegend(const WeekLaneRecord& record);

}  // namespace tavi
