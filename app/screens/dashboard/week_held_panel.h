#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/metrics/lanes/week_lane_record.h"
#include "app/metrics/trends/weekday_profile.h"
#include "app/metrics/week/holding_measure.h"
#include "app/readings/patterns/projects/project_time.h"
#include "app/readings/patterns/review/both_records.h"
#include "base/clock.h"
#include "base/result.h"
#include "ui/core/widget.h"

namespace tavi {

// What a reviewed week held. Each part is drawn only when it is there.
struct WeekHeldView {
  std::optional<ProjectPeriodComparison> projectTime;
  std::optional<WeekLaneRecord> inFlight;
  std::shared_ptr<const WeekdayInFlightProfile> usualDay;
  std::vector<BothRecordsRow> bothRecords;
};

// The week's figures and its sessions in flight tell of the same week, from the same lanes, with the same peak: the
// lanes' card can then leave out what the figures already say.
bool figuresMatchInFlight(const HoldingMeasure& figures, const WeekLaneRecord& inFlight);

// "What the week held" in the weekly review: where the week went, the week's word, the sessions in flight, the usual
// day and both records, one card under another, then the note. An empty view without a note is an empty column.
struct WeekHeldPanel {
  WeekHeldView view;
  bool showClosingLine = true;
  std::optional<QString> note;
  std::optional<HoldingMeasure> figures;
  std::optional<WeekWordRecord> keptRecord;
  std::function<Result<>(const WeekWordRecord&)> onAnswer;
  const Clock* clock = nullptr;  // Times the week's word answer; required with `figures`.

  Widget build(Context& context) const;
};

}  // namespace tavi
