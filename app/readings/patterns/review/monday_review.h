#pragma once

#include <optional>
#include <vector>

#include "app/metrics/lanes/week_lane_record.h"
#include "app/metrics/week/review_omissions.h"
#include "app/readings/load/narration/record_narration.h"
#include "app/readings/patterns/projects/project_time.h"
#include "app/readings/patterns/review/both_records.h"
#include "app/readings/patterns/review/plan_review.h"

// The look back over one finished week. It shows the week without scoring it.
namespace tavi {

// What the week held. Each part is there only when it has something to draw.
struct MondayReviewView {
  std::optional<ProjectPeriodComparison> projects;
  std::optional<WeekLaneRecord> lanes;
  std::vector<RecordNarrationLine> crossingItems;  // What the user said beside what the record shows.
};

// What the review says that it will not do.
enum class MondayReviewRefusal { antiScore, crossing, ranking, none };

struct MondayReview {
  Date weekStart;
  Date weekEnd;  // The Sunday.
  MondayReviewRefusal refusal = MondayReviewRefusal::none;
  std::optional<BothRecordsWeek> said;
  std::optional<MondayReviewView> view;
  std::optional<HeldReview> held;
  std::optional<ExperimentCardModel> experiment;  // Proposed, without a remedy of its own.
  std::optional<ExperimentCardModel> proposal;    // Proposed with a remedy and the measure that will judge it.
  std::vector<OmissionNote> omissions;
  std::optional<WeeklyRecordReadResult> readStatus;
};

// All of the week under review.
struct MondayReviewInputs {
  Date day;  // Any of its days.
  BothRecordsWeek bothRecords;
  DeclaredAndRecorded crossings;
  ProjectPeriodComparison projectTime;
  const WeekLaneRecord* lanes = nullptr;  // The one that `WeekLaneRecord::liveDaysCovered` chose.
  PlanReview planReview;
  std::optional<ExperimentCardModel> experiment;  // The dashboard's current one.
  std::optional<MoveResolution> latestMoveOutcome;
  std::optional<Date> nextAimRead;
  std::optional<WeeklyRecordReadResult> readStatus;
  bool interruptionsNotCounted = false;
};

// Nothing when the week has nothing to say, whatever its record leaves out.
std::optional<MondayReview> assembleWeeklyReview(const MondayReviewInputs& inputs);

}  // namespace tavi
