#pragma once

#include <map>
#include <optional>
#include <set>

#include "app/import/imported_history.h"
#include "app/metrics/leverage/tool_leverage.h"
#include "app/metrics/week/history_figures.h"
#include "app/metrics/week/holding_measure.h"

namespace tavi {

// One day as the Timeline's day view shows it.
struct RecordMetricRow {
  WeekLaneRecord dayRecord;  // Starts on the day and holds only its shown lanes.
  std::optional<WeekLaneTotals> dayTotals;
  std::set<WeekWordFigure> aboveFigures;  // Those that ran above the usual.
};

// The day, week and period readings of one history, each computed on first use. A reload makes a new history, so
// nothing here is ever invalidated, and every result lasts as long as its history. Null means that there is none.
// Main thread only.
class MetricDayWindow {
 public:
  static MetricDayWindow& of(const ImportedHistory& history) { return history.memo<MetricDayWindow>(); }
  explicit MetricDayWindow(const ImportedHistory& history);
  MetricDayWindow(const MetricDayWindow&) = delete;

  const WeekLaneRecord* weekLaneRecordFor(Date monday);
  // The day totals of that week and of the four before it, which make its usual.
  std::vector<WeekLaneTotals> recentTotals(Date monday);
  const WeekWordResult& weekWordFor(Date monday);

  // The measure of the week before the one that holds `day`. Like a row, it is there whenever some store is loaded.
  const HoldingMeasure* holdingFor(Date day);
  const RecordMetricRow* rowFor(Date day);

  const HistoryFigurePanel* historyFiguresFor(Date day);
  const LeverageWindow& leverageFor(Date first, Date last);

 private:
  const std::vector<WeekLaneTotals>& totalsOfWeek(Date monday);

  const ImportedHistory& history_;
  const EligibleWeekWordFigures eligible_;
  std::map<Date, std::optional<WeekLaneRecord>> laneRecords_;
  std::map<Date, std::vector<WeekLaneTotals>> totals_;
  std::map<Date, WeekWordResult> words_;
  std::map<Date, HoldingMeasure> measures_;
  std::map<Date, RecordMetricRow> rows_;
  std::map<Date, std::optional<HistoryFigurePanel>> panels_;
  std::map<std::pair<Date, Date>, LeverageWindow> leverage_;
};

}  // namespace tavi
