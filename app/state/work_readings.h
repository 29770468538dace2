#pragma once

#include <array>

#include "app/metrics/leverage/tool_leverage.h"
#include "app/metrics/moves/move_metric.h"
#include "app/metrics/records/waste_counted.h"
#include "app/model/dashboard_range.h"
#include "app/readings/patterns/projects/project_time.h"
#include "app/readings/patterns/reveal/record_figures.h"
#include "base/clock.h"
#include "base/memo.h"

namespace tavi {

class HistoryState;
class PlanState;
class SettingsState;
class TelemetryState;

// What the record says of the agents' work, for the Dashboard's panels: machine work per prompt, failed calls by hour,
// where the time went by project, and the whole record for the year. Each is remembered for the revisions and the day
// that it depends on; a reference is good until one of those changes. Main thread only.
class WorkReadings {
 public:
  struct Sources {
    const Clock& clock;
    const HistoryState& history;
    const TelemetryState& telemetry;
    const SettingsState& settings;
    const PlanState& plans;
  };

  explicit WorkReadings(const Sources& sources) : from_(sources) {}

  // The range's days through today, from the imported history and, when the account's answer gives one, watched live.
  const LeverageSource& leverageSource(DashboardRange range) const;
  // Over the whole imported history.
  const WasteCountedReport& failedCallsReport() const;
  // The range's days through today against the as many days before them.
  const ProjectPeriodComparison& projectTimeComparison(DashboardRange range) const;
  // The whole imported record, with the band of its last twelve months.
  const RecordFigures& recordFigures() const;
  // Which change of habit to offer for this week, measured over the seven days before today. A change taken on and
  // not yet ended, one judged a hindrance within four weeks and one left untried twice are not offered.
  const MoveMetricReading& weekMove() const;

 private:
  using Revision = std::uint64_t;

  Sources from_;
  mutable std::array<Memo<LeverageSource, Revision, Revision, Date>, kDashboardRanges.size()> leverage_;
  mutable Memo<WasteCountedReport, Revision> failedCalls_;
  mutable std::array<Memo<ProjectPeriodComparison, Revision, Date>, kDashboardRanges.size()> projectTime_;
  mutable Memo<RecordFigures, Revision, bool, Date> record_;
  mutable Memo<MoveMetricReading, Revision, Revision, Revision, Date> weekMove_;
};

}  // namespace tavi
