#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/import/weekly_record_read.h"
#include "app/metrics/lanes/week_lane_record.h"
#include "app/model/project_periods.h"

// The Monday Review never pretends to hold what it does not: whatever a week's record leaves out gets one short note.
namespace tavi {

enum class MondayReviewOmission {
  projectsNotCollected,
  projectsNothingRecorded,
  projectsTimeNotMeasured,
  dayGrainAbsent,
  crossingHeldQuiet,
  semanticSignalsOff,
  semanticSignalsUnknown,
  lanesNoStart,
  lanesEarlierRule,
  lanesUnplaced,
  lanesUnsessioned,
  lanesUndated,
  lanesDaysUnreported,
  lanesSteeringNotCollected,
  recordReadingOff,
  recordNotReRead,
  interruptedRunsNotCounted,
};

struct OmissionNote {
  MondayReviewOmission kind;
  QString text;
  std::optional<QString> detail;

  bool operator==(const OmissionNote&) const = default;
};

// Whether the user has turned on the drift and churn that agents observe.
enum class SemanticSignalAccess { granted, notGranted, unknown };

// What there is of the week under review.
struct ReviewedWeek {
  Date weekStart;
  std::optional<WeeklyRecordReadResult> readStatus;
  bool hasProjectRows = false;
  std::optional<ProjectPeriodAbsence> projectsAbsence;
  const WeekLaneRecord* lanes = nullptr;  // The one that `liveDaysCovered` chose.
  bool hasCrossingItems = false;          // On the declared projects.
  bool crossingsHeldQuiet = false;
  SemanticSignalAccess signalAccess = SemanticSignalAccess::granted;
  bool interruptionsNotCounted = false;
};

// In the order in which they are shown; empty when nothing was left out.
std::vector<OmissionNote> mondayReviewOmissions(const ReviewedWeek& week);

}  // namespace tavi
