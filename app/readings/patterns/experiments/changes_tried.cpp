#include "app/readings/patterns/experiments/changes_tried.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr Duration kOpenMoveListedFor = elapsedDays(14);
constexpr int kSummaryRangeDays = 30;
constexpr int kSummaryEntries = 2;

QString beforePhrase(WorkTargetMetric metric, double value) {
  return fmt("{}: {} before", capitalizeFirst(kWorkTargetMetrics.label(metric)), formatMetricValue(metric, value));
}

ChangeEntry entryFor(const MoveResponse& move) {
  const WorkRemedy* remedy = remedyBySlug(move.slug);
  ChangeEntry entry{move.at, remedy ? remedy->title : "Committed move", beforePhrase(move.metric, move.value)};
  if (!move.outcome) {
    entry.detail += ". You’re trying it now.";
    return entry;
  }
  entry.detail += fmt(", {} the week after. {}",
                      move.afterValue ? formatMetricValue(move.metric, *move.afterValue) : "nothing logged",
                      kMoveOutcomes.label(*move.outcome));
  if (move.afterValue)
    entry.impact = assessWorkImpact(move.afterValue, move.value, kWorkTargetMetrics[move.metric].higherIsBetter);
  return entry;
}

QString verdictSentence(std::optional<WorkVerdict> verdict) {
  if (verdict == WorkVerdict::helped) return "You said it helped.";
  if (verdict == WorkVerdict::neutral) return "You said it made no difference.";
  if (verdict == WorkVerdict::hindered) return "You said it got in the way.";
  if (verdict == WorkVerdict::notTried) return "You marked it not tried.";
  return "You haven’t said how it went yet.";
}

ChangeEntry entryFor(const WorkExperiment& experiment) {
  ChangeEntry entry{experiment.createdAt, experiment.displayName().value_or("Weekly Loop move"),
                    verdictSentence(experiment.verdict)};
  if (experiment.metric && experiment.before && experiment.after) {
    entry.detail = fmt("{}, {} after. {}", beforePhrase(*experiment.metric, *experiment.before),
                       formatMetricValue(*experiment.metric, *experiment.after), entry.detail);
    entry.impact = experiment.impact();
  }
  return entry;
}

}  // namespace

std::vector<ChangeEntry> changeEntries(DateTime now, std::span<const MoveResolution> moveOutcomes,
                                       std::span<const MoveResponse> answeredMoves,
                                       std::span<const WorkExperiment> history) {
  std::vector<ChangeEntry> entries;
  for (const MoveResponse& move : answeredMoves) {
    if (move.outcome || now - move.at < kOpenMoveListedFor) entries.push_back(entryFor(move));
  }
  const std::vector<DateTime> listed = mapped(entries, &ChangeEntry::date);
  for (const MoveResolution& outcome : moveOutcomes) {
    if (!containsValue(listed, outcome.at)) entries.push_back({outcome.at, outcome.title, outcome.sentence});
  }
  for (const WorkExperiment& experiment : history) {
    if (experiment.completedAt) entries.push_back(entryFor(experiment));
  }
  sortByDescending(entries, &ChangeEntry::date);
  return entries;
}

QString changeDateText(DateTime date, DateTime now) {
  return date.localDate().year() == now.localDate().year() ? formatDayMonth(date) : formatShortDate(date);
}

QString changesHeading(std::span<const ChangeEntry> entries, DateTime now) {
  if (entries.empty()) return {};
  const QString oldest = changeDateText(entries.back().date, now);
  return forCount(entries.size(), fmt("One try, on {}.", oldest),
                  fmt("{} tries since {}, newest first.", entries.size(), oldest));
}

std::optional<QString> changesSummary(std::span<const ChangeEntry> entries, int rangeDays) {
  const int measured = countWhere(
      entries, [](const ChangeEntry& entry) { return entry.impact && entry.impact != WorkImpact::notAssessable; });
  if (rangeDays < kSummaryRangeDays || measured < kSummaryEntries) return std::nullopt;
  const int improved =
      countWhere(entries, [](const ChangeEntry& entry) { return entry.impact == WorkImpact::improved; });
  return fmt("In {} of the {} with a before and after, your number went the way you were aiming.", improved, measured);
}

}  // namespace tavi
