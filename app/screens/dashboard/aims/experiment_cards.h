#pragma once

#include <functional>

#include "app/readings/patterns/asks/experiment_ask.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// The dashboard's cards for an experiment through its week. They store nothing: every answer goes to the host.
namespace tavi {

// The remedy to try, and the one offered in its place.
struct ExperimentChoice {
  std::optional<ExperimentProposal> primary;
  std::optional<ExperimentProposal> alternative;
};

// One remedy offered as next week's move, with the measure that will judge it and its value now. Its tick box starts
// from `notifyArmed` and reaches the host only with Accept. Key it by the proposal, so that another proposal in its
// place starts afresh.
struct ProposedExperimentCard {
  ExperimentChoice choice;
  std::optional<QString> note;
  std::function<void(const ExperimentProposal&)> onAccept;
  Callback onSkip;
  bool notifyArmed = false;
  std::function<void(bool)> onArmedChanged;

  static StatePtr createState();
};

// "or, if that is wrong": the alternative, with a button to take it instead.
struct AlternativeProposalBlock {
  ExperimentProposal proposal;
  Callback onTake;

  Widget build(Context& context) const;
};

// One experiment in its stage: proposed, running or at its debrief. A change of experiment or stage cross-fades.
struct ExperimentCard {
  ExperimentCardModel model;
  std::function<void(const ExperimentCardModel&, bool accepted)> onRespond;
  std::function<void(const ExperimentCardModel&, MoveOutcome)> onResolve;
  std::function<void(const ExperimentCardModel&, WorkVerdict)> onAnswer;
  std::function<void(const ExperimentCardModel&)> onSnooze;  // Without it there is no "Tomorrow".

  Widget build(Context& context) const;
};

// What an experiment watches, in words; its targetMetric with spaces when the metric is not known here.
QString experimentMetricLabel(const WorkExperiment& experiment);
// The figure by its metric; a plain number with at most one decimal otherwise.
QString experimentFigure(const WorkExperiment& experiment, double value);

}  // namespace tavi
