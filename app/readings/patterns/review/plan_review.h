#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/model/move_response.h"
#include "app/readings/load/attention/zones.h"
#include "app/readings/patterns/asks/experiment_ask.h"
#include "app/readings/patterns/rhythm/aim_measures.h"

// What the user held in a week, one row each: the aim, the plans in force and the move that was tried.
namespace tavi {

enum class PlanReviewRowKind { aim, plan, move };

// The measured part of an aim's row.
struct PlanReviewReadout {
  QString metric;
  QStringList values;
  QString caption;
  std::optional<QString> tag;
};

struct PlanReviewRow {
  PlanReviewRowKind kind = PlanReviewRowKind::plan;
  QString id;
  QString title;
  std::optional<QString> attribution;  // Who set a plan, when not the user.
  std::optional<DateTime> date;        // Since when it has been held.
  // Of an aim.
  std::optional<QString> summary;
  std::optional<PlanReviewReadout> readout;
  // Of a move whose measure was fixed in advance.
  std::optional<QString> metricLabel;
  std::optional<QString> baselineText;
  // Of a move taken on in the week now running; a move that comes back from an earlier week for its debrief is not.
  bool thisWeek = false;
  // Of a plan: the days it covered, their check-ins by zone, and those of them without any.
  int expectedDays = 0;
  ZoneReading zones;
  int missedDays = 0;
};

struct PlanReview {
  std::vector<PlanReviewRow> rows;
  Date windowStart;

  // The first of its kind, or null.
  const PlanReviewRow* rowOf(PlanReviewRowKind kind) const;
};

struct PlanSummary {
  QString id;
  QString title;
  DateTime start;
  std::optional<QString> attribution;
  std::optional<DateTime> end;  // The start of the plan that superseded it.
};

// The plans in force during the seven days, by id.
PlanReview planRowsForWeek(std::span<const CheckIn> checkIns, std::span<const PlanSummary> plans, Date weekStart);

// How far an aim is from its first reading.
struct AimChoice {
  QString label;
  int weeksReadable = 0;
  int weeksNeeded = kAimWeeksNeeded;
  QString unit = "weeks readable";

  bool operator==(const AimChoice&) const = default;
};

// The aim choices among the candidates, in their order; the empty ones are dropped.
std::vector<AimChoice> aimChoiceList(std::span<const std::optional<AimChoice>> candidates);

// From its return date on, an aim has exactly one of these two: the figure until enough weeks are readable, then the
// row.
std::optional<AimChoice> aimWeeksFigure(const CommittedAim& aim, const std::optional<AimReadout>& readout, Date today);
std::optional<PlanReviewRow> aimReviewRow(const CommittedAim& aim, const std::optional<AimReadout>& readout,
                                          Date today);

// The resolution, unless it is older than the week before the one under review.
std::optional<MoveResolution> recentMoveResolution(const std::optional<MoveResolution>& resolution, Date weekStart);

// Holds one of the two.
struct MoveFollowUp {
  std::optional<ExperimentCardModel> debriefAsk;
  std::optional<MoveResolution> recentResolution;
};

struct HeldReview {
  PlanReview review;
  std::optional<MoveFollowUp> followUp;
  std::optional<Date> nextRead;  // Of the committed aim.

  // Whether it shows a measure beside something held, which the review then declines to score.
  bool carriesEvidence() const;
};

// Lists the debriefed move unless a move is listed already. Nothing when there is nothing to show.
std::optional<HeldReview> buildPlanReviewSection(PlanReview review, std::optional<MoveFollowUp> followUp,
                                                 std::optional<Date> nextRead);

}  // namespace tavi
