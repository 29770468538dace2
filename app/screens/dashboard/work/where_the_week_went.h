#pragma once

#include "app/model/dashboard_range.h"
#include "app/readings/patterns/projects/project_time.h"
#include "ui/core/widget.h"

namespace tavi {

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
