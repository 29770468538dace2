#include "app/readings/patterns/review/monday_review.h"

namespace tavi {
namespace {

std::optional<ExperimentCardModel> experimentAt(ExperimentStage stage, const MondayReviewInputs& inputs) {
  return inputs.experiment && inputs.experiment->stage == stage ? inputs.experiment : std::nullopt;
}

std::optional<MondayReviewView> buildMondayReviewView(const MondayReviewInputs& inputs) {
  MondayReviewView view{.crossingItems = inputs.crossings.lines};
  if (inputs.projectTime.hasData()) view.projects = inputs.projectTime;
  if (inputs.lanes && inputs.lanes->hasShownLanes()) view.lanes = *inputs.lanes;
  if (!view.projects && !view.lanes && view.crossingItems.empty()) return std::nullopt;
  return view;
}

std::optional<MoveFollowUp> followUpOf(const MondayReviewInputs& inputs) {
  if (auto debrief = experimentAt(ExperimentStage::debrief, inputs))
    return MoveFollowUp{.debriefAsk = std::move(debrief)};
  if (auto resolution = recentMoveResolution(inputs.latestMoveOutcome, inputs.day.weekStart())) {
    return MoveFollowUp{.recentResolution = std::move(resolution)};
  }
  return std::nullopt;
}

MondayReviewRefusal mondayReviewRefusal(const MondayReview& review) {
  if (review.held && review.held->carriesEvidence()) return MondayReviewRefusal::antiScore;
  if (review.view && !review.view->crossingItems.empty()) return MondayReviewRefusal::crossing;
  return review.view && review.view->projects ? MondayReviewRefusal::ranking : MondayReviewRefusal::none;
}

std::vector<OmissionNote> omissionsOf(const MondayReviewInputs& inputs) {
  return mondayReviewOmissions({.weekStart = inputs.day.weekStart(),
                                .readStatus = inputs.readStatus,
                                .hasProjectRows = inputs.projectTime.hasData(),
                                .projectsAbsence = inputs.projectTime.absence,
                                .lanes = inputs.lanes,
                                .hasCrossingItems = !inputs.crossings.lines.empty(),
                                .crossingsHeldQuiet = inputs.crossings.absence == DeclaredAndRecordedAbsence::heldQuiet,
                                .signalAccess = inputs.crossings.access,
                                .interruptionsNotCounted = inputs.interruptionsNotCounted});
}

}  // namespace

std::optional<MondayReview> assembleWeeklyReview(const MondayReviewInputs& inputs) {
  const Date monday = inputs.day.weekStart();
  MondayReview review{.weekStart = monday,
                      .weekEnd = monday.plusDays(6),
                      .view = buildMondayReviewView(inputs),
                      .held = buildPlanReviewSection(inputs.planReview, followUpOf(inputs), inputs.nextAimRead),
                      .omissions = omissionsOf(inputs),
                      .readStatus = inputs.readStatus};
  const BothRecordsWeek& said = inputs.bothRecords;
  if (said.fridayNote || said.nothingWrittenNote || said.checkInComparison.text) review.said = said;
  // A move for the week ahead waits while the held aim's next reading is still to come.
  if (auto proposed = experimentAt(ExperimentStage::proposed, inputs); proposed && !inputs.nextAimRead) {
    (proposed->proposal ? review.proposal : review.experiment) = std::move(proposed);
  }
  if (!review.said && !review.view && !review.held && !review.experiment && !review.proposal) return std::nullopt;
  review.refusal = mondayReviewRefusal(review);
  return review;
}

}  // namespace tavi
