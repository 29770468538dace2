#include "app/readings/load/workload/work_divergence.h"

#include <cmath>

#include "base/numbers.h"
#include "base/running_mean.h"
#include "base/text.h"
#include "base/wording.h"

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

// "a quarter more", "a tenth fewer": the load change as a share of the window before.
QString loadChangeWords(double change) {
  const int percent = std::abs(roundToInt(change * 100));
  if (percent == 0) return "as many calls as";
  return fmt("{}% {} calls than", percent, change > 0 ? "more" : "fewer");
}

QString pointsWords(double change) {
  const double size = std::abs(change);
  return fmt("{} {}", formatFixed(size, 1), size == 1.0 ? "point" : "points");
}

}  // namespace

QString driftSentence(const WorkDivergence& divergence) {
  const QString load = loadChangeWords(divergence.loadChange.value_or(0));
  const double paired = divergence.pairedChange.value_or(0);
  switch (divergence.kind) {
    case WorkDivergenceKind::outputClarity:
      return fmt("Your tools made {} the week before, and the clarity you rated fell {}.", load, pointsWords(paired));
    case WorkDivergenceKind::effortProgress: {
      const int fewer = std::abs(roundToInt(paired));
      return fmt("Your tools made {} the week before, and the work reached {} fewer {}.", load, fewer,
                 forCount(fewer, "checkpoint", "checkpoints"));
    }
    case WorkDivergenceKind::loadRecovery:
      return fmt("Your tools made {} the week before, and the clarity you rated did not come back.", load);
  }
  return {};
}

QString reflectionQuestionFor(WorkDivergenceKind kind) {
  switch (kind) {
    case WorkDivergenceKind::outputClarity:
      return "Was this a stretch of work that was genuinely harder to hold on to, or a week where the rating just "
             "caught a bad day?";
    case WorkDivergenceKind::effortProgress:
      return "Was the work bigger than it looked, or was something getting in the way of finishing?";
    case WorkDivergenceKind::loadRecovery:
      return "Did the quieter stretch actually give you a break, or did it just move the load somewhere the tools "
             "cannot see?";
  }
  return {};
}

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
