#pragma once

#include "app/metrics/trends/history_medians.h"
#include "app/readings/patterns/check_ins/metric_trends.h"
#include "ui/core/widget.h"

// Which way the user's own check-in metrics are moving, with what the imported work did beside them. The metric rows
// come from the check-ins alone, the appendix from the imported history alone.
namespace tavi {

// "Where each one is heading": a sparkline for each metric over weeks, or months for the year.
struct TrendRowsPanel {
  std::vector<MetricTrend> rows;
  DashboardRange range = DashboardRange::quarter;
  MedianComparison comparison;

  Widget build(Context& context) const;
};

struct TrendRowNow {
  MetricTrend row;

  Widget build(Context& context) const;
};

struct TrendRowStart {
  MedianSeries row;

  Widget build(Context& context) const;
};

// "What changed": each metric over the range against as many days before. Nothing without a change or an appendix.
struct WhatChangedPanel {
  std::vector<MetricPeriodComparison> changes;
  DashboardRange range = DashboardRange::month;
  MedianFigure comparison;

  Widget build(Context& context) const;
};

struct ChangeCheckInLine {
  MetricPeriodComparison change;

  Widget build(Context& context) const;
};

// How many of the first change's check-ins were answered afterwards, from memory; nothing when none were.
std::optional<QString> whatChangedProvenanceNote(std::span<const MetricPeriodComparison> changes);

}  // namespace tavi
