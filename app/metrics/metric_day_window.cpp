#include "app/metrics/metric_day_window.h"

#include "app/metrics/lanes/import_lanes.h"

namespace tavi {
namespace {

constexpr int kWeeksOfUsual = 4;

template <class Key, class Value, class Compute>
const Value& remembered(std::map<Key, Value>& table, const Key& key, Compute compute) {
  const auto known = table.find(key);
  return known != table.end() ? known->second : table.emplace(key, compute()).first->second;
}

template <class T>
const T* orNull(const std::optional<T>& value) {
  return value ? &*value : nullptr;
}

}  // namespace

MetricDayWindow::MetricDayWindow(const ImportedHistory& history)
    : history_(history),
      eligible_{.traffic = history.countsOwnedLinesOnly(), .vectoring = hasTypedOnceSessions(history)} {}

const WeekLaneRecord* MetricDayWindow::weekLaneRecordFor(Date monday) {
  return orNull(remembered(laneRecords_, monday, [&] { return historyWeekLaneRecord(history_, monday); }));
}

const std::vector<WeekLaneTotals>& MetricDayWindow::totalsOfWeek(Date monday) {
  return remembered(totals_, monday, [&] {
    const WeekLaneRecord* record = weekLaneRecordFor(monday);
    return record ? laneTotalsByDay(*record) : std::vector<WeekLaneTotals>();
  });
}

std::vector<WeekLaneTotals> MetricDayWindow::recentTotals(Date monday) {
  std::vector<WeekLaneTotals> days;
  for (int back = kWeeksOfUsual; back >= 0; --back) {
    const auto& week = totalsOfWeek(monday.plusDays(-7 * back));
    days.insert(days.end(), week.begin(), week.end());
  }
  return days;
}

const WeekWordResult& MetricDayWindow::weekWordFor(Date monday) {
  return remembered(words_, monday, [&] { return computeWeekWord(recentTotals(monday), eligible_, monday); });
}

const HoldingMeasure* MetricDayWindow::holdingFor(Date day) {
  if (!history_.isLoaded()) return nullptr;
  const Date monday = day.weekStart().plusDays(-7);
  return &remembered(measures_, monday, [&] {
    const auto newest = history_.newestWindowEdge();
    return holdingMeasureForWeek(weekWordFor(monday), weekLaneRecordFor(monday),
                                 newest ? std::optional(newest->localDate()) : std::nullopt);
  });
}

const RecordMetricRow* MetricDayWindow::rowFor(Date day) {
  if (!history_.isLoaded()) return nullptr;
  return &remembered(rows_, day, [&] {
    const Date monday = day.weekStart();
    const WeekLaneRecord* week = weekLaneRecordFor(monday);
    const auto lanes = week ? lanesOnDay(*week, day) : std::span<const SessionLane>();
    RecordMetricRow row{.dayRecord = buildWeekLaneRecord({lanes.begin(), lanes.end()}, day)};
    for (const WeekLaneTotals& totals : totalsOfWeek(monday)) {
      if (totals.day == day) row.dayTotals = totals;
    }
    for (const WeekWordRow& figure : weekWordFor(monday).rows) {
      if (figure.marks[day - monday] == WeekWordMark::above) row.aboveFigures.insert(figure.figure);
    }
    return row;
  });
}

const HistoryFigurePanel* MetricDayWindow::historyFiguresFor(Date day) {
  return orNull(remembered(panels_, day.weekStart(), [&] { return buildHistoryFigurePanel(history_, day); }));
}

const LeverageWindow& MetricDayWindow::leverageFor(Date first, Date last) {
  return remembered(leverage_, {first, last}, [&] { return readRetrospectiveLeverage(history_, first, last); });
}

}  // namespace tavi
