#pragma once

#include <vector>

#include "app/model/check_in.h"
#include "app/model/dashboard_range.h"
#include "app/readings/load/attention/flow_windows.h"
#include "app/readings/load/attention/zones.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// The Flow zones panel: where the attention of the range's check-ins sat, and when in the day named flow clusters.
namespace tavi {

// The range's zones as one bar, each zone as wide as its share, with its tooltip.
struct ZoneBar {
  ZoneReading reading;

  Widget build(Context& context) const;
};

// A zone's colour and count.
struct ZoneChip {
  ZoneReading reading;
  TaviZone zone = TaviZone::flow;

  Widget build(Context& context) const;
};

// No check-in of the range has a mood point.
struct ZoneEmptyState {
  DashboardRange range = DashboardRange::week;
  Callback onCheckIn;  // Shown only when given.

  Widget build(Context& context) const;
};

// One part of the day: a bar as tall as its share of the most named flow of any part.
struct FlowWindowColumn {
  FlowByDayPart flow;
  DayPart part = DayPart::morning;
  bool peak = false;

  Widget build(Context& context) const;
};

// Over the whole record. Nothing until three check-ins were named flow.
struct FlowWindowsPanel {
  FlowByDayPart flow;
  StrongestWindowFinding finding;

  Widget build(Context& context) const;
};

struct ZoneMapPanel {
  ZoneReading reading;             // Of the range's check-ins.
  FlowByDayPart flow;              // Of the whole record.
  StrongestWindowFinding finding;  // Of the whole record.
  DashboardRange range = DashboardRange::week;
  Callback onCheckIn;  // Given only where the dashboard offers its check-in here.

  // Reads the record, earliest first, for the range that ends today.
  static ZoneMapPanel of(std::span<const CheckIn> checkIns, DashboardRange range, Date today,
                         const StrongestWindowFinding& finding, Callback onCheckIn = {});

  Widget build(Context& context) const;
};

}  // namespace tavi
