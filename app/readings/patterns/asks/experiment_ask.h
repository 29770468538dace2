#pragma once

#include <functional>
#include <optional>
#include <span>

#include "app/metrics/moves/move_metric.h"
#include "app/model/check_in.h"
#include "app/model/clinician_suggestion.h"
#include "app/model/move_response.h"

// The one experiment that the dashboard talks about: a local move, one of the work loop or a clinician's suggestion.
namespace tavi {

// A move drawn from the check-in patterns. It keeps its id for a week.
struct NextMove {
  QString id;
  QString title;
  QString body;
  bool offered = false;  // The interference line lets it be proposed.

  bool operator==(const NextMove&) const = default;
};

// What the record shows of an accepted move that is due for its debrief.
struct MoveReadout {
  QString id;
  QString title;
  std::optional<DateTime> date;
  std::optional<QString> clinicianName;  // Only for a clinician's suggestion.
  QString sentence;
  bool hasComparison = false;        // A before and an after, without which the move cannot be kept.
  std::optional<double> afterValue;  // Its measure over the week it ran.
};

// The days over which a move taken on is read at its debrief.
inline constexpr auto kMoveRunWindow = "the week you ran it";

// Reads a move's measure over the days from `first` to `last`; nothing when no day of them holds it.
using MoveMeasureReader = std::function<std::optional<double>(WorkTargetMetric metric, Date first, Date last)>;

// The move taken on that is due for its debrief: the latest one accepted and not yet resolved whose week has closed.
// It reads the measure fixed when it was accepted against the same measure over the days of that week, and a move
// without a measure by the check-ins of its week.
std::optional<MoveReadout> moveReadoutDue(const JsonObject& responses, std::span<const CheckIn> checkIns, Date today,
                                          const MoveMeasureReader& measured);

// A remedy with the measure that will judge it.
using ExperimentProposal = MoveMetricCandidate;

// "We'll keep track of commits a day."
QString trackingSentence(const ExperimentProposal& proposal);
// "It was 23% over the last week."
QString formatItWasOver(const ExperimentProposal& proposal);

enum class ExperimentSource { localMove, workLoop, clinician };
enum class ExperimentStage { proposed, running, debrief };

struct ExperimentProgress {
  int count = 0;
  int target = 0;
  QString unit;

  bool operator==(const ExperimentProgress&) const = default;
};

struct ExperimentCardModel {
  ExperimentSource source = ExperimentSource::localMove;
  ExperimentStage stage = ExperimentStage::proposed;
  QString id;
  QString title;
  std::optional<QString> detail;
  std::optional<DateTime> date;  // When it was taken on.
  std::optional<ExperimentProgress> progress;
  std::optional<ClinicianSuggestion> clinicianSuggestion;
  std::optional<MoveReadout> moveReadout;
  std::optional<WorkExperiment> workExperiment;
  std::optional<ExperimentProposal> proposal;
  std::optional<QString> note;  // The committed aim, shown with a proposal.

  // Who suggested it, when a clinician did.
  std::optional<QString> clinicianName() const;
};

struct ExperimentAskInputs {
  JsonObject responses;  // From `loadMoveResponses`.
  std::optional<NextMove> nextMove;
  std::optional<ClinicianSuggestion> clinicianSuggestion;  // Unless declined.
  int checkInsSinceAccepted = 0;
  std::optional<MoveReadout> moveReadout;
  std::optional<WorkExperiment> workExperiment;
  std::optional<ExperimentProposal> proposal;
  std::optional<QString> proposalId;  // What the proposal is answered under; without one it is not made.
  std::optional<QString> committedChangeLine;
};

// The oldest debrief, else the oldest running experiment, else the first proposal not yet answered.
std::optional<ExperimentCardModel> chooseExperimentAsk(const ExperimentAskInputs& inputs, DateTime now);

// The day of its active window that an experiment is on.
std::optional<ExperimentProgress> experimentProgressFor(DateTime now, const WorkExperiment& experiment);

}  // namespace tavi
