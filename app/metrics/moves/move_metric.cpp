#include "app/metrics/moves/move_metric.h"

#include "app/metrics/moves/late_evenings.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr Duration kHinderedRest = elapsedDays(28);
constexpr int kUntriedBeforeRest = 2;

// What one day adds to a metric, which is the sum of the amounts over the sum of the weights.
struct Contribution {
  int amount;
  int weight = 1;
};

std::optional<Contribution> contributionOf(WorkTargetMetric metric, const DayLedgerEntry& day) {
  const auto once = [](std::optional<int> amount, bool counts = true) {
    return amount && counts ? std::optional(Contribution{*amount}) : std::nullopt;
  };
  const auto per = [](std::optional<int> amount, std::optional<int> weight) {
    return amount && weight > 0 ? std::optional(Contribution{*amount, *weight}) : std::nullopt;
  };
  using enum WorkTargetMetric;
  switch (metric) {
    case commitsPerDay:
      return once(day.eventCounts.contains("commit") ? day.eventCounts.at("commit") : 0, day.hasGitData);
    case compactionsPerSession: return per(day.compactions.value_or(0), day.sessions);
    case switchesPerDay: return once(day.switches);
    case interruptionsPerDay: return once(day.interruptions);
    case longestUnbrokenBlockMinutes: return once(day.longestUnbrokenBlockMinutes);
    case projectSwitchesPerDay: return once(day.projectSwitches);
    case longestProjectBlockMinutes: return once(day.longestProjectBlockMinutes);
    case eveningSharePercent: return per(day.eveningPrompts, day.prompts);
    case sessionMinutesPerDay: return once(day.sessionMinutes);
    case retryStormsPerDay: return once(day.retryStorms.value_or(0), day.retryStormsMeasured);
    case lateSessionsPerDay: return once(day.lateSessions, isWorkday(day.day));
  }
  return std::nullopt;
}

double valueOf(WorkTargetMetric metric, const std::vector<Contribution>& days) {
  using enum WorkTargetMetric;
  if (metric == longestUnbrokenBlockMinutes || metric == longestProjectBlockMinutes) {
    return maxBy(days, &Contribution::amount)->amount;
  }
  const double ratio = double(sumOf(days, &Contribution::amount)) / double(sumOf(days, &Contribution::weight));
  return metric == eveningSharePercent ? ratio * 100 : ratio;
}

}  // namespace

std::optional<MoveMetricValue> moveMetricDays(WorkTargetMetric metric, std::span<const DayLedgerEntry> days,
                                              const QString& window) {
  std::vector<Contribution> contributions;
  for (const DayLedgerEntry& day : days) {
    if (const auto contribution = contributionOf(metric, day)) contributions.push_back(*contribution);
  }
  if (contributions.empty()) return std::nullopt;
  return MoveMetricValue{metric, valueOf(metric, contributions), window, int(contributions.size())};
}

std::optional<MoveExclusion> moveExclusionFor(const QString& moveKey, std::span<const MoveTrialRecord> trials,
                                              DateTime now) {
  const auto own = filtered(trials, [&](const MoveTrialRecord& trial) { return trial.moveKey == moveKey; });
  const auto hinderedLately = [&](const MoveTrialRecord& trial) {
    return trial.verdict == WorkVerdict::hindered && now - trial.date < kHinderedRest;
  };
  if (firstWhere(own, &MoveTrialRecord::open)) return MoveExclusion::alreadyOpen;
  if (firstWhere(own, hinderedLately)) return MoveExclusion::hindered;
  if (countWhere(own, [](const auto& trial) { return trial.verdict == WorkVerdict::notTried; }) >= kUntriedBeforeRest) {
    return MoveExclusion::restedAfterNotTried;
  }
  return std::nullopt;
}

MoveMetricReading buildMoveMetric(std::span<const WorkRemedy> moves, DateTime now,
                                  const std::optional<std::vector<MoveTrialRecord>>& trials,
                                  std::span<const DayLedgerEntry> days, const QString& window,
                                  const MoveRanking& ranking) {
  if (!trials) return {};
  MoveMetricReading reading;
  std::vector<MoveMetricCandidate> candidates;
  for (const WorkRemedy& move : moves) {
    const auto exclusion = moveExclusionFor(move.slug, *trials, now);
    const auto value = moveMetricDays(move.target, days, window);
    if (exclusion || !value) {
      reading.exclusions[move.slug] = exclusion.value_or(MoveExclusion::baselineUnreadable);
      continue;
    }
    candidates.push_back({.move = move, .value = *value, .preferred = ranking.preferred.contains(move.target)});
    if (ranking.baselines.contains(move.target)) candidates.back().baseline = ranking.baselines.at(move.target);
  }
  sortBy(candidates, [](const MoveMetricCandidate& candidate) { return candidate.move.slug; });
  sortByDescending(candidates,
                   [](const auto& candidate) { return std::pair(candidate.preferred, candidate.baseline); });
  if (!candidates.empty()) reading.best = candidates[0];
  if (candidates.size() > 1) reading.runnerUp = candidates[1];
  return reading;
}

}  // namespace tavi
