#pragma once

#include <QString>

#include "app/import/imported_history.h"
#include "app/model/project_periods.h"

// How a run of days was spread over projects, for the sentence under the run's heading.
namespace tavi {

enum class RunProjectAvailability { one, several, notCollected };

struct RunProjectSpread {
  RunProjectAvailability availability = RunProjectAvailability::notCollected;
  QString topName;  // Empty when this device cannot name the project.
  int projects = 0;
  bool importedCoversSomeDays = false;  // The imported history has sessions on some of the days.

  bool operator==(const RunProjectSpread&) const = default;
};

// The imported sessions' prompts by project label on the days, both included; without a label on any of them, the
// account's projects by tool calls, which this device cannot name. One project holding more than half is the one.
RunProjectSpread runProjectSpread(const ImportedHistory& history, const std::optional<ProjectPeriods>& periods,
                                  Date first, Date last);

// "Mostly in api.", "Spread across 3 projects.", "No project is recorded for these days."
QString runProjectSentence(const RunProjectSpread& spread);
// Why no project shows; nothing when one does.
std::optional<QString> runProjectMissingNote(const RunProjectSpread& spread);

}  // namespace tavi
