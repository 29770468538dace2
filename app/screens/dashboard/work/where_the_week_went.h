#pragma once

#include "app/model/dashboard_range.h"
#include "app/readings/patterns/projects/project_time.h"
#include "ui/core/widget.h"
#include "ui/paint/color.h"

namespace tavi {

// One project's row: its name, its hours with the agent's share and the share after 7 pm, and its bar. The bar takes
// the accent while the pointer is over the row.
struct WhereTheWeekWentRow {
  ProjectPeriodFigure entry;
  Color colour;
  double barScale = 0;

  Widget build(Context& context) const;
};

// "3h 05 · 1h 10 agent · 33% after 7pm"
QString whereTheWeekWentSummary(const ProjectPeriodFigure& entry);

// How the imported sessions' time went, project by project, between the agent working and holding. In time order,
// and never a ranking of what mattered.
struct WhereTheWeekWentCard {
  ProjectPeriodComparison comparison;
  DashboardRange range = DashboardRange::week;
  bool showClosingLine = true;

  Widget build(Context& context) const;
};

// Why a range has no project time, in its words.
struct ProjectTimeEmptyLine {
  ProjectPeriodAbsence absence = ProjectPeriodAbsence::notCollected;
  DashboardRange range = DashboardRange::week;

  Widget build(Context& context) const;
};

}  // namespace tavi
