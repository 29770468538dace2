#pragma once

#include <optional>
#include <vector>

#include "app/import/imported_history.h"
#include "app/import/projects/work_contexts.h"
#include "app/model/import_beat.h"
#include "app/model/project_periods.h"

// Where a window's minutes went by project, and how that differs from the window before.
namespace tavi {

struct ProjectPeriodFigure {
  QString key;
  QString label;
  std::int64_t handsOnMinutes = 0;
  std::int64_t supervisingMinutes = 0;
  bool splitKnown = true;
  std::int64_t afterHoursPrompts = 0;
  std::int64_t prompts = 0;
  bool coverage = false;  // The two figures come from one source, so their sum is elapsed time.

  std::int64_t minutes() const { return handsOnMinutes + supervisingMinutes; }
};

// Either an absence and nothing else, or the four largest projects and the sum of the rest.
struct ProjectPeriodComparison {
  std::vector<ProjectPeriodFigure> projects;
  int restCount = 0;
  std::int64_t restHandsOnMinutes = 0;
  std::int64_t restSupervisingMinutes = 0;
  std::optional<DayRun> window;
  std::optional<ProjectPeriodAbsence> absence;
  std::optional<QString> shift;  // Against the window before, when that had projects.
  int unattributedSessions = 0;
  bool allCoverage = false;

  bool hasData() const { return !projects.empty(); }
};

ProjectPeriodComparison compareProjectTime(std::vector<ProjectPeriodFigure> figures,
                                           const ProjectPeriodComparison* previous, int unattributedSessions,
                                           DayRun window);

// The comparison of the imported sessions' minutes in the window. It has a shift only when given the previous one.
ProjectPeriodComparison buildProjectShiftReport(const ImportedHistory& history, const WorkContextDirectory& directory,
                                                DayRun window, const ProjectPeriodComparison* previous = nullptr);

// Whether a remembered report still shows each project under the label that it has now.
bool projectShiftLabelsCurrent(const ProjectPeriodComparison& report, const WorkContextDirectory& directory);

// The minutes of the longest bar, the rest's included.
std::int64_t projectTimeScale(const ProjectPeriodComparison& comparison);

}  // namespace tavi
