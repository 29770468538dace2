#pragma once

#include <array>
#include <optional>
#include <vector>

#include "app/metrics/week/holding_measure.h"
#include "app/model/week_word.h"
#include "app/state/state_area.h"
#include "base/memo.h"

namespace tavi {

class HistoryState;

// The week as the week cards read it: last week's figures and the word the user kept for it, the words kept before,
// and this week's lanes. Each reading is remembered for the revisions and the day it rests on.
class WeekState final : public StateArea {
 public:
  WeekState(const StateServices& services, const HistoryState& history) : StateArea(services), history_(history) {}

  // The figures of the week before today's; null until some store has loaded.
  const HoldingMeasure* lastWeekFigures() const;
  // The latest answer for last week, whatever it was.
  const std::optional<WeekWordRecord>& keptWeekWord() const;
  // The eight weeks that end with last week, oldest first, each with the reading of the word kept for it: none where
  // nothing was kept or the word was let go.
  const std::array<InFlightMeasure, 8>& keptWeeks() const;
  // This week's lanes, or null when the history holds none.
  const WeekLaneRecord* currentWeekLaneRecord() const;

  // One record a week: it replaces any earlier answer for its week, and those of a year before it go.
  Result<> saveWeekWord(const WeekWordRecord& record);

 private:
  using Revision = std::uint64_t;

  Revision revisionOfSources() const;
  const std::vector<WeekWordRecord>& words() const;

  const HistoryState& history_;
  mutable std::optional<std::vector<WeekWordRecord>> words_;  // Read on first use, and anew after each save.
  mutable Memo<const HoldingMeasure*, Revision, Date> figures_;
  mutable Memo<std::optional<WeekWordRecord>, Revision, Date> kept_;
  mutable Memo<std::array<InFlightMeasure, 8>, Revision, Date> keptWeeks_;
  mutable Memo<const WeekLaneRecord*, Revision, Date> lanes_;
};

}  // namespace tavi
