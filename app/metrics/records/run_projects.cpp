#include "app/metrics/records/run_projects.h"

#include <vector>

#include "base/text.h"

namespace tavi {
namespace {

// Totals in the order the projects were first met.
struct ProjectTotals {
  std::vector<std::pair<QString, std::int64_t>> totals;

  void add(const QString& project, std::int64_t amount) {
    for (auto& [name, total] : totals) {
      if (name == project) {
        total += amount;
        return;
      }
    }
    totals.emplace_back(project, amount);
  }
};

RunProjectSpread spreadOf(const ProjectTotals& found, bool named, bool imported) {
  if (found.totals.empty()) return {.importedCoversSomeDays = imported};
  std::int64_t sum = 0;
  const std::pair<QString, std::int64_t>* top = &found.totals.front();
  for (const auto& entry : found.totals) {
    sum += entry.second;
    if (entry.second > top->second) top = &entry;
  }
  const int projects = int(found.totals.size());
  if (projects == 1 || 2 * top->second > sum) {
    return {RunProjectAvailability::one, named ? top->first : QString(), projects, imported};
  }
  return {RunProjectAvailability::several, {}, projects, imported};
}

}  // namespace

RunProjectSpread runProjectSpread(const ImportedHistory& history, const std::optional<ProjectPeriods>& periods,
                                  Date first, Date last) {
  ProjectTotals labelled;
  bool imported = false;
  for (const HistoricalSession& session : history.sessions()) {
    for (const SessionDay& day : session.dayEntries()) {
      if (day.day < first || day.day > last) continue;
      imported = true;
      if (session.hasProject()) labelled.add(*session.projectLabel, day.prompts);
    }
  }
  if (!labelled.totals.empty()) return spreadOf(labelled, true, imported);

  ProjectTotals hashed;
  if (periods) {
    for (const ProjectContextPeriod& context : periods->contexts) {
      for (const ProjectPeriodBucket& bucket : context.buckets) {
        const Date day = bucket.date.localDate();
        if (day >= first && day <= last && bucket.toolCallCount.value_or(0) > 0)
          hashed.add(context.workContextHash, *bucket.toolCallCount);
      }
    }
  }
  return spreadOf(hashed, false, imported);
}

QString runProjectSentence(const RunProjectSpread& spread) {
  switch (spread.availability) {
    case RunProjectAvailability::one:
      return spread.topName.isEmpty() ? QString("Mostly in one project, not named on this device.")
                                      : fmt("Mostly in {}.", spread.topName);
    case RunProjectAvailability::several: return fmt("Spread across {} projects.", spread.projects);
    case RunProjectAvailability::notCollected:
      return spread.importedCoversSomeDays
                 ? QString("No project is recorded for these days. Imported history covers some of them.")
                 : QString("No project is recorded for these days.");
  }
  return {};
}

std::optional<QString> runProjectMissingNote(const RunProjectSpread& spread) {
  if (spread.availability != RunProjectAvailability::notCollected) return std::nullopt;
  return "The work record carries which project each day was in only where a collector was watching at the time. "
         "These days carry none.";
}

}  // namespace tavi
