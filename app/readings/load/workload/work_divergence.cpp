#include "app/readings/load/workload/work_divergence.h"

#include <cmath>

#include "base/running_mean.h"

namespace tavi {
namespace {

constexpr Duration kWindow = elapsedDays(WorkDivergence().windowDays);

bool movedApart(WorkDivergenceKind kind, double loadChange, double pairedChange) {
  constexpr double kLoadStep = 0.1;
  constexpr double kClarityStep = 0.5;
  switch (kind) {
    case WorkDivergenceKind::outputClarity: return loadChange >= -kLoadStep && pairedChange <= -kClarityStep;
    case WorkDivergenceKind::effortProgress: return loadChange >= kLoadStep && pairedChange < 0;
    case WorkDivergenceKind::loadRecovery: break;
  }
  return loadChange <= -kLoadStep && pairedChange <= 0;
}

WorkWindowSignals signalsBetween(const DemandReading& demand, std::span<const WorkSelfReport> selfReports,
                                 DateTime after, std::optional<DateTime> until) {
  const auto holds = [&](DateTime at) { return at > after && (!until || at <= *until); };
  WorkWindowSignals window;
  for (const DemandBucket& bucket : demand.buckets) {
    if (holds(bucket.localStart())) window.load = window.load.value_or(0) + bucket.toolCallCount;
  }
  if (!demand.events.empty()) {
    window.progress = countWhere(demand.events, [&](const DemandEvent& event) { return holds(event.at); });
  }
  RunningMean clarity;
  for (const WorkSelfReport& report : selfReports) {
    if (holds(report.date.midnight())) clarity.add(report.clarityRating);
  }
  window.clarity = clarity.value();
  return window;
}

}  // namespace

WorkDivergence judgeDivergence(WorkDivergenceKind kind, const WorkWindowSignals& before,
                               const WorkWindowSignals& last) {
  const auto paired =
      kind == WorkDivergenceKind::effortProgress ? &WorkWindowSignals::progress : &WorkWindowSignals::clarity;
  if (!before.load || !last.load || !(before.*paired) || !(last.*paired)) return {.kind = kind};

  const double pairedChange = *(last.*paired) - *(before.*paired);
  if (*before.load == 0) return {.kind = kind, .pairedChange = pairedChange};
  const double loadChange = (*last.load - *before.load) / std::abs(*before.load);
  return {.kind = kind,
          .state = movedApart(kind, loadChange, pairedChange) ? WorkDivergenceState::diverging
                                                              : WorkDivergenceState::together,
          .loadChange = loadChange,
          .pairedChange = pairedChange};
}

std::vector<WorkDivergence> workDivergences(const DemandReading& demand, std::span<const WorkSelfReport> selfReports,
                                            DateTime now) {
  const auto before = signalsBetween(demand, selfReports, now - 2 * kWindow, now - kWindow);
  const auto last = signalsBetween(demand, selfReports, now - kWindow, std::nullopt);
  return {judgeDivergence(WorkDivergenceKind::outputClarity, before, last),
          judgeDivergence(WorkDivergenceKind::effortProgress, before, last),
          judgeDivergence(WorkDivergenceKind::loadRecovery, before, last)};
}

}  // namespace tavi
