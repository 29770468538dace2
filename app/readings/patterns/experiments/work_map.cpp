#include "app/readings/patterns/experiments/work_map.h"

#include "base/lists.h"
#include "base/ordered_map.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kIntentionsKept = 5;
constexpr int kLeastRecurrences = 2;

template <class Value>
WorkMapSection<Value> section(bool isReady, Value value, const char* reason) {
  if (isReady) return {.availability = WorkMapAvailability::ready, .value = std::move(value)};
  return {.availability = WorkMapAvailability::notCollected, .reason = reason};
}

template <class Record>
std::vector<Record> since(DateTime start, std::span<const Record> records, DateTime Record::* at) {
  return filtered(records, [&](const Record& record) { return record.*at >= start; });
}

WorkMapReadings readingsOf(std::span<const WorkSelfReport> reports) {
  return {int(reports.size()), meanOf(reports, &WorkSelfReport::confidenceRating).value_or(0),
          meanOf(reports, &WorkSelfReport::clarityRating).value_or(0)};
}

std::vector<RecurringTrigger> recurringTriggers(std::span<const WorkExperiment> experiments) {
  OrderedMap<WorkTriggerSignal, int> counts;
  for (const WorkExperiment& experiment : experiments) {
    if (const WorkRemedy* remedy = remedyBySlug(experiment.remedySlug)) ++counts[remedy->trigger];
  }
  std::vector<RecurringTrigger> triggers;
  for (const auto& [signal, count] : counts) {
    if (count >= kLeastRecurrences) triggers.push_back({signal, count});
  }
  sortByDescending(triggers, &RecurringTrigger::count);
  return triggers;
}

std::vector<RemedyTally> remedyTallies(std::span<const WorkExperiment> experiments) {
  using enum WorkExperimentStatus;
  OrderedMap<QString, RemedyTally> bySlug;
  for (const WorkExperiment& experiment : experiments) {
    if (experiment.status == expiredUnseen) continue;
    RemedyTally& tally = bySlug[experiment.remedySlug];
    tally.slug = experiment.remedySlug;
    ++tally.offered;
    tally.tried += experiment.status == active || experiment.status == completed;
    tally.declined += experiment.status == declined;
    if (experiment.verdict) tally.verdicts.push_back(*experiment.verdict);
  }
  auto tallies = mapped(bySlug, [](const auto& entry) { return entry.second; });
  sortByDescending(tallies, &RemedyTally::offered);
  return tallies;
}

}  // namespace

QString WorkMapReadings::line() const {
  return fmt("{} · confidence averaged {} of 5 · clarity {} of 5", formatCount(count, "reading"),
             formatFixed(meanConfidence, 1), formatFixed(meanClarity, 1));
}

QString RecurringTrigger::line() const { return fmt("{} — {} times", kWorkTriggerSignals.label(signal), count); }

QString RemedyTally::line() const {
  const WorkRemedy* remedy = remedyBySlug(slug);
  QStringList parts{remedy ? remedy->title : slug, fmt("offered {}", offered)};
  if (tried > 0) parts << fmt("tried {}", tried);
  if (declined > 0) parts << fmt("declined {}", declined);
  if (const auto helped = std::ranges::count(verdicts, WorkVerdict::helped))
    parts << "you said it helped " + formatCount(helped, "time");
  if (const auto hindered = std::ranges::count(verdicts, WorkVerdict::hindered))
    parts << "hindered " + formatCount(hindered, "time");
  return parts.join(" · ");
}

QString workMapProjectLine(const RecurringLiveProject& project) {
  QStringList parts{nonBlank(project.project.label).value_or("A project not named on this device"),
                    formatCount(project.days, "day")};
  if (project.longestBlockMinutes) parts << fmt("longest block {} min", *project.longestBlockMinutes);
  return parts.join(" · ");
}

WorkMap buildWorkMap(const WorkMapInputs& inputs, DateTime now) {
  const DateTime start = now - elapsedDays(WorkMap::kDays);
  auto intentions = since(start, inputs.intentions, &SessionIntention::declaredAt);
  sortByDescending(intentions, &SessionIntention::declaredAt);
  const auto reports = since(start, inputs.selfReports, &WorkSelfReport::reportedAt);
  WorkMap map{.intentions = section(!intentions.empty(), firstN(intentions, kIntentionsKept), "no_intentions_declared"),
              .readings = section(!reports.empty(), readingsOf(reports), "no_self_reports"),
              .projects = section(!inputs.projects.empty(), std::vector(inputs.projects.begin(), inputs.projects.end()),
                                  "no_project_record")};
  if (inputs.heldQuiet) return map;

  constexpr auto kNoExperiments = "no_experiments_yet";
  const auto experiments = since(start, inputs.history, &WorkExperiment::createdAt);
  const auto triggers = recurringTriggers(experiments);
  map.keptComingUp =
      section(!triggers.empty(), triggers, experiments.empty() ? kNoExperiments : "nothing_recurring_yet");
  map.tried = section(!experiments.empty(), remedyTallies(experiments), kNoExperiments);
  return map;
}

}  // namespace tavi
