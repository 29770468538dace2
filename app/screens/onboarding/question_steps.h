#pragma once

#include "app/model/starting_model.h"
#include "app/readings/patterns/history/history_profile.h"
#include "ui/core/widget.h"

// The bodies of the steps that ask about the user's work. What the history suggests is shown beside the answer that it
// speaks for, and never chosen for the user.
namespace tavi {

using AnswersHandler = std::function<void(const StartingModel&)>;

Widget bestWorkStep(const StartingModel& answers, const HistoryProfileSummary& hints, const AnswersHandler& onChanged);
Widget intentionStep(const StartingModel& answers, const HistoryProfileSummary& hints, const AnswersHandler& onChanged);

// The answers, read back.
struct SummaryStep {
  StartingModel answers;
  QString historyLine;

  Widget build(Context& context) const;
};

}  // namespace tavi
