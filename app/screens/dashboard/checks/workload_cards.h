#pragma once

#include <functional>
#include <map>

#include "app/metrics/trends/historical_workload.h"
#include "base/notifier.h"
#include "base/result.h"
#include "ui/core/widget.h"

// The week's inferred workload: the check that lets the user correct it, and the weeks read so far while no answer
// calibrates them.
namespace tavi {

// "ARE WE RIGHT?": one slider for each scale, set from the reading. Moving one changes only its answer, and a new
// reading does not reset them. Save hands all five over, rounded; answers that could not be stored are said so, and
// stay to be saved again.
struct WorkloadCheckCard {
  TlxWeekScores reading;
  bool calibrated = false;
  std::optional<QString> projectName;
  std::function<Result<>(std::map<TlxSubscale, int>)> onSave;
  std::function<Result<>()> onSkip;  // A skip that could not be stored is said so, as answers are.

  static StatePtr createState();
};

// The imported weeks, one row each, as wide bands under one heading for each scale read.
struct WorkloadWeekPanel {
  HistoricalWorkloadRetrospective weeks;
  int answers = 0;  // So far, of both kinds.

  Widget build(Context& context) const;
};

// A band 15 either side of the value, clamped to the scale; only the track without a value.
struct WorkloadScaleRow {
  std::optional<double> value;

  Widget build(Context& context) const;
};

}  // namespace tavi
