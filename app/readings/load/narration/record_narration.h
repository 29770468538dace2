#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "app/metrics/week/review_omissions.h"
#include "app/model/check_in.h"
#include "app/model/work_experiment.h"
#include "app/model/workload.h"
#include "app/readings/load/narration/day_record_facts.h"

// What the user said, set beside what the record shows. It counts, joins and quotes, and never interprets; where the
// record could not have seen something, a note says so in place of a zero.
namespace tavi {

using SignalCounts = std::map<WorkTriggerSignal, int>;

// The agent-observed signals that set off one of the experiments on the days from `first` to `last`.
SignalCounts signalCountsInWindow(std::span<const WorkExperiment> experiments, Date first, Date last);

// The records of the days from `start` to `end`.
struct NarratedWindow {
  Date start;
  Date end;
  bool careQuiet = false;  // The account's care service has asked for quiet.
  SemanticSignalAccess access = SemanticSignalAccess::unknown;
  std::vector<CheckIn> checkIns;
  std::vector<SessionIntention> intentions;
  std::vector<DayRecordFacts> dayFacts;
  SignalCounts signalCounts;
  std::optional<TlxAudit> audit;
  std::optional<TlxPrediction> prediction;
  std::optional<TlxSelfReport> selfReport;
  std::vector<TlxWeekScores> inferredWeeks;  // The self-report is set against the one of its own week.
};

struct RecordNarrationLine {
  QString dateLabel;
  QString declared;
  QString recorded;
  QStringList notes;
};

enum class DeclaredAndRecordedAbsence { nothingDeclared, nothingRecorded, heldQuiet };

struct DeclaredAndRecorded {
  std::vector<RecordNarrationLine> lines;             // At most three.
  std::optional<DeclaredAndRecordedAbsence> absence;  // Why there are none.
  SemanticSignalAccess access = SemanticSignalAccess::unknown;
};

DeclaredAndRecorded composeDeclaredAndRecorded(const NarratedWindow& window);

}  // namespace tavi
