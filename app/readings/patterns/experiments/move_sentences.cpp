#include "app/readings/patterns/experiments/move_sentences.h"

#include "base/text.h"

namespace tavi {

std::optional<QString> lastTrialSentence(const MoveResponse& trial) {
  if (!trial.outcome) return std::nullopt;
  const QString before = formatMetricValue(trial.metric, trial.value);
  const QString course = trial.afterValue
                             ? fmt("went from {} to {}", before, formatMetricValue(trial.metric, *trial.afterValue))
                             : fmt("started at {}, and Tavi had nothing logged for", before);
  return fmt("Last time you tried this, {} {} the week you ran it. {}", kWorkTargetMetrics.label(trial.metric), course,
             kMoveOutcomes.label(*trial.outcome));
}

std::optional<QString> compactionSplitSentence(const CompactionSplit& split) {
  if (split.longSessions == 0) return std::nullopt;
  return fmt("Of your sessions over two hours, {} of {} compacted.", split.longCompacted, split.longSessions);
}

}  // namespace tavi
