#pragma once

#include <array>
#include <optional>
#include <vector>

#include "app/metrics/week/holding_measure.h"
#include "app/model/week_word.h"
#include "app/readings/patterns/review/monday_review.h"
#include "app/state/state_area.h"
#include "base/memo.h"

namespace tavi {

class AccountReadings;
class AimsState;
class CheckInState;
class DashboardState;
class DayState;
class HistoryState;
class PlanState;
class TelemetryState;
class WorkloadState;

// The week as the week cards read it: last week's figures and the word the user kept for it, the words kept before,
// and this week's lanes. Each reading is remembered for the revisions and the day it rests on.
class WeekState final : public StateArea {
 public:
  struct Sources {
    const HistoryState& history;
    const CheckInState& checkIns;
    const PlanState& plans;
    const WorkloadState& workload;
    const TelemetryState& telemetry;
    const AccountReadings& account;
    const DayState& days;
    const AimsState& aims;
    const DashboardState& dashboard;  // Its experiment is the one that the review follows up or proposes.
  };

  WeekState(const StateServices& services, const Sources& sources) : StateArea(services), from_(sources) {}

  // The figures of the week before today's; null until some store has loaded.
  const HoldingMeasure* lastWeekFigures() const;
  // The latest answer for last week, whatever it was.
  const std::optional<WeekWordRecord>& keptWeekWord() const;
  // The eight weeks that end with last week, oldest first, each with the reading of the word kept for it: none where
  // nothing was kept or the word was let go.
  const std::array<InFlightMeasure, 8>& keptWeeks() const;
  // This week's lanes, or null when the history holds none.
  const WeekLaneRecord* currentWeekLaneRecord() const;

  // The look back over last week: what the user said beside its record, where its time went and its lanes, what the
  // user held in it, one move for the week ahead, and what its record leaves out. Nothing when the week has nothing
  // to show.
  const std::optional<MondayReview>& mondayReview() const;

  // One record a week: it replaces any earlier answer for its week, and those of a year before it go.
  Result<> saveWeekWord(const WeekWordRecord& record);

 private:
  using Revision = std::uint64_t;

  Revision revisionOfSources() const;
  // The review reads the account's telemetry, the held aim and the dashboard's experiment besides.
  Revision revisionOfReview() const;
  DeclaredAndRecorded crossingsOf(Date monday) const;
  const std::vector<WeekWordRecord>& words() const;

  const Sources from_;
  mutable std::optional<std::vector<WeekWordRecord>> words_;  // Read on first use, and anew after each save.
  mutable Memo<const HoldingMeasure*, Revision, Date> figures_;
  mutable Memo<std::optional<WeekWordRecord>, Revision, Date> kept_;
  mutable Memo<std::array<InFlightMeasure, 8>, Revision, Date> keptWeeks_;
  mutable Memo<const WeekLaneRecord*, Revision, Date> lanes_;
  mutable Memo<std::optional<MondayReview>, Revision, Date> review_;
};

}  // namespace tavi
