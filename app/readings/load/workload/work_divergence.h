#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "app/model/day_records.h"
#include "app/model/demand_reading.h"

// Whether two signals moved apart between the last seven days and the seven before them.
namespace tavi {

enum class WorkDivergenceKind {
  outputClarity,   // The load held up and clarity fell.
  effortProgress,  // The load rose and fewer checkpoints were reached.
  loadRecovery,    // The load fell and clarity did not come back.
};
enum class WorkDivergenceState { diverging, together, notAssessable };

struct WorkDivergence {
  WorkDivergenceKind kind = WorkDivergenceKind::outputClarity;
  WorkDivergenceState state = WorkDivergenceState::notAssessable;
  int windowDays = 7;
  std::optional<double> loadChange;    // 0.25 is a quarter more tool calls.
  std::optional<double> pairedChange;  // In points of mean clarity, or in checkpoints.
};

// What one window held; nothing for a signal that was not observed.
struct WorkWindowSignals {
  std::optional<double> load;
  std::optional<double> progress;
  std::optional<double> clarity;
};

WorkDivergence judgeDivergence(WorkDivergenceKind kind, const WorkWindowSignals& before, const WorkWindowSignals& last);

// One of each kind, in the kinds' order.
std::vector<WorkDivergence> workDivergences(const DemandReading& demand, std::span<const WorkSelfReport> selfReports,
                                            DateTime now);

// The pair in one sentence: what moved, and which way. Only for a pair that is diverging.
QString driftSentence(const WorkDivergence& divergence);
// The question that the reflection card asks of a pair that has moved apart, chosen by its kind.
QString reflectionQuestionFor(WorkDivergenceKind kind);

// What set off a coach conversation about a belief about work.
enum class WorkBeliefContext { afterHoursExtension, stalledIteration, highVerificationShare, repeatedAttempts };

}  // namespace tavi
