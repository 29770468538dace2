#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/model/work_experiment.h"
#include "app/readings/patterns/review/monday_review.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The Monday read of the week that has just closed: what the user said beside what the record held, what they held
// and what the record shows for each, and one move for the week ahead. It shows the week back without scoring it. It
// keeps nothing: every answer goes to a callback of the Dashboard, which records it and builds the review afresh.
struct WeeklyReviewCard {
  MondayReview review;
  Callback onDone;
  // The week's move as its held row, and "kept", "rerun" or "dropped".
  std::function<void(const PlanReviewRow& move, const QString& outcome)> onOutcome;
  std::function<void(const PlanReviewRow& move, WorkVerdict verdict)> onVerdict;
  std::function<void(const PlanReviewRow& row)> onKeepHeld;
  std::function<void(const PlanReviewRow& row)> onChangeHeld;
  std::vector<AimChoice> coverage;  // Aims whose record is still too short to read.
  Widget weekHeld;                  // What the week held, when it held something.
  Widget oneMove;                   // The proposal or the experiment, when the review has one.
  Widget question;                  // At the foot, while one is open.

  Widget build(Context& context) const;
};

// "Next read: Monday 10 March." and "Record read Mon 3 Mar.", or nothing.
std::optional<QString> nextReadLine(const MondayReview& review);
std::optional<QString> recordReadLine(const MondayReview& review);

}  // namespace tavi
