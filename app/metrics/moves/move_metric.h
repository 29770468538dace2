#pragma once

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <span>

#include "app/metrics/moves/day_ledger_entry.h"
#include "app/model/work_experiment.h"

// The metric by which a proposed change of habit will be judged, and which change to offer.
namespace tavi {

enum class MoveExclusion {
  baselineUnreadable,   // Its metric has no value over the window.
  hindered,             // It was judged so within the last 28 days.
  restedAfterNotTried,  // It was left untried twice.
  alreadyOpen,
};

struct MoveTrialRecord {
  QString moveKey;  // The remedy's slug.
  DateTime date;
  std::optional<WorkVerdict> verdict;
  bool open = false;
};

struct MoveMetricValue {
  WorkTargetMetric metric{};
  double value = 0;
  QString window;  // The caller's words for the period.
  int days = 0;    // Those that contributed.
};

struct MoveMetricCandidate {
  WorkRemedy move;
  MoveMetricValue value;
  std::optional<double> baseline;
  bool preferred = false;
};

struct MoveMetricReading {
  std::optional<MoveMetricCandidate> best;
  std::optional<MoveMetricCandidate> runnerUp;
  std::map<QString, MoveExclusion> exclusions;  // By slug.
};

// What puts one move before another: a preferred metric, then the larger baseline, then the slug.
struct MoveRanking {
  std::map<WorkTargetMetric, double> baselines;
  std::set<WorkTargetMetric> preferred;
};

// Nothing when no day contributes.
std::optional<MoveMetricValue> moveMetricDays(WorkTargetMetric metric, std::span<const DayLedgerEntry> days,
                                              const QString& window);

std::optional<MoveExclusion> moveExclusionFor(const QString& moveKey, std::span<const MoveTrialRecord> trials,
                                              DateTime now);

// Empty while the earlier trials are not known, since any move might then be one to exclude.
MoveMetricReading buildMoveMetric(std::span<const WorkRemedy> moves, DateTime now,
                                  const std::optional<std::vector<MoveTrialRecord>>& trials,
                                  std::span<const DayLedgerEntry> days, const QString& window,
                                  const MoveRanking& ranking = {});

}  // namespace tavi
