#pragma once

#include <map>
#include <set>
#include <vector>

#include "app/import/imported_history.h"
#include "app/metrics/records/project_constellation.h"
#include "app/readings/patterns/reveal/fact_line.h"
#include "app/readings/patterns/reveal/milestones.h"

namespace tavi {

// All that the first-run reveal tells and draws of the imported history. Each fact counts only the sessions that carry
// its figure, and one that lacks its figures is left out.
struct RevealFacts {
  std::vector<RevealFactLine> facts;
  std::vector<RevealMilestone> milestones;
  std::map<Date, int> sessionsByDay;
  std::map<Date, std::int64_t> promptsByDay;  // Only days with prompts.
  std::set<Date> editOnlyDays;
  DayRun window;
  int sessionCount = 0;
  int editDayCount = 0;  // One for each day and project.
  int projectCount = 0;
  QStringList storeLabels;  // Oldest store first.
  ProjectConstellation constellation;
  QStringList unreadableStoreLabels;

  // Nothing for a history too thin to tell. Without a constellation it builds one with the default names.
  static std::optional<RevealFacts> build(const ImportedHistory& history,
                                          std::optional<ProjectConstellation> constellation = {},
                                          bool showProjectNames = false);
};

}  // namespace tavi
