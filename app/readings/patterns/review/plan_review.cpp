#include "app/readings/patterns/review/plan_review.h"

#include <set>

#include "base/lists.h"

namespace tavi {
namespace {

PlanReviewRow planRow(const PlanSummary& plan, std::span<const CheckIn> checkIns, DateTime from, DateTime until) {
  const auto covered =
      filtered(checkIns, [&](const CheckIn& checkIn) { return from <= checkIn.at && checkIn.at < until; });
  std::set<Date> loggedDays;
  for (const CheckIn& checkIn : covered) loggedDays.insert(checkIn.day());
  const int expectedDays = std::max(1, calendarDaysBetween(from, until));
  return {.kind = PlanReviewRowKind::plan,
          .id = plan.id,
          .title = plan.title,
          .attribution = plan.attribution,
          .date = plan.start,
          .expectedDays = expectedDays,
          .zones = classifyTaviZone(covered),
          .missedDays = std::max(0, expectedDays - int(loggedDays.size()))};
}

}  // namespace

const PlanReviewRow* PlanReview::rowOf(PlanReviewRowKind kind) const {
  return firstWhere(rows, [&](const PlanReviewRow& row) { return row.kind == kind; });
}

PlanReview planRowsForWeek(std::span<const CheckIn> checkIns, std::span<const PlanSummary> plans, Date weekStart) {
  const DateTime weekEnd = weekStart.plusDays(7).midnight();
  PlanReview review{.windowStart = weekStart};
  for (const PlanSummary& plan : plans) {
    const DateTime from = std::max(plan.start, weekStart.midnight());
    const DateTime until = std::min(plan.end.value_or(weekEnd), weekEnd);
    if (from < until) review.rows.push_back(planRow(plan, checkIns, from, until));
  }
  sortBy(review.rows, &PlanReviewRow::id);
  return review;
}

std::vector<AimChoice> aimChoiceList(std::span<const std::optional<AimChoice>> candidates) {
  std::vector<AimChoice> choices;
  for (const std::optional<AimChoice>& candidate : candidates) {
    if (candidate) choices.push_back(*candidate);
  }
  return choices;
}

std::optional<AimChoice> aimWeeksFigure(const CommittedAim& aim, const std::optional<AimReadout>& readout, Date today) {
  if (!aim.returnReached(today) || (readout && readout->series)) return std::nullopt;
  return AimChoice{kCommittedChangeKinds.label(aim.kind), readout ? readout->weeksReadable : 0};
}

std::optional<PlanReviewRow> aimReviewRow(const CommittedAim& aim, const std::optional<AimReadout>& readout,
                                          Date today) {
  if (!aim.returnReached(today) || !readout || !readout->series) return std::nullopt;
  const CommittedChangeKindRow& kind = kCommittedChangeKinds[aim.kind];
  return PlanReviewRow{
      .kind = PlanReviewRowKind::aim,
      .id = QString("aim-") + kind.id,
      .title = kind.label,
      .date = aim.keptAt,
      .summary = describeCommittedChange(aim.kind),
      .readout = PlanReviewReadout{kind.reviewMetric, readout->series->values, listedWeeksCaption(*readout->series),
                                   aim.isDue(today) ? std::optional<QString>("first reading") : std::nullopt}};
}

std::optional<MoveResolution> recentMoveResolution(const std::optional<MoveResolution>& resolution, Date weekStart) {
  const bool isRecent =
      resolution && resolution->resolvedAt.value_or(resolution->at) >= weekStart.plusDays(-7).midnight();
  return isRecent ? resolution : std::nullopt;
}

bool HeldReview::carriesEvidence() const {
  const PlanReviewRow* aim = review.rowOf(PlanReviewRowKind::aim);
  const PlanReviewRow* move = review.rowOf(PlanReviewRowKind::move);
  return (aim && aim->readout && !aim->readout->values.isEmpty()) || (move && move->metricLabel) ||
         (followUp && followUp->debriefAsk);
}

std::optional<HeldReview> buildPlanReviewSection(PlanReview review, std::optional<MoveFollowUp> followUp,
                                                 std::optional<Date> nextRead) {
  if (followUp && followUp->debriefAsk && !review.rowOf(PlanReviewRowKind::move)) {
    const ExperimentCardModel& move = *followUp->debriefAsk;
    review.rows.push_back({.kind = PlanReviewRowKind::move, .id = move.id, .title = move.title, .date = move.date});
  }
  if (review.rows.empty() && !followUp && !nextRead) return std::nullopt;
  return HeldReview{std::move(review), std::move(followUp), nextRead};
}

}  // namespace tavi
