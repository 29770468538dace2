#pragma once

#include <optional>

#include "app/design/theme.h"
#include "app/readings/load/sleep/sleep_panels.h"
#include "ui/core/widget.h"

// The two sleep panels over the last seven nights. Both measure sleep against the user's own range, never a norm, and
// draw with the prose styles of the screen that hosts them (the theme's when none are given).
namespace tavi {

// An upper-case label with its sub-line beside it.
struct PanelLabelRow {
  QString label;
  std::optional<QString> subLine;
  std::optional<ProseStyles> style;

  Widget build(Context& context) const;
};

// A chart with nothing to draw: the base line under a centred word.
struct ChartPlaceholder {
  QString text;
  double height = 44;
  std::optional<ProseStyles> style;

  Widget build(Context& context) const;
};

// The room of a chart without nights, above "NOT RECORDED".
struct SleepNotRecordedState {
  std::optional<ProseStyles> style;

  Widget build(Context& context) const;
};

// A count a day from zero, or "NOT COLLECTED" when no day has one.
struct SleepCountsRow {
  QString label;
  NightBeforeRows week;
  std::optional<int> NightBeforeRow::* count = &NightBeforeRow::rework;
  std::optional<ProseStyles> style;

  Widget build(Context& context) const;
};

// MO TU WE … under the days.
struct WeekdayAxis {
  std::vector<Date> days;
  std::optional<ProseStyles> style;

  Widget build(Context& context) const;
};

// SLEEP, THE NIGHT BEFORE: each night above the next day's rework and compactions. Nothing without rows.
struct NightBeforePanel {
  NightBeforeRows week;
  std::optional<ProseStyles> style;

  Widget build(Context& context) const;
};

// SLEEP A NIGHT, YOUR OWN RANGE. Nothing unless a night has hours.
struct SleepRangePanel {
  std::optional<SleepNights> nights;
  std::optional<ProseStyles> style;

  Widget build(Context& context) const;
};

}  // namespace tavi
