#pragma once

#include "app/model/declared_push.h"
#include "app/model/plan_record.h"
#include "app/model/shell_intents.h"
#include "app/readings/patterns/asks/experiment_ask.h"
#include "app/readings/patterns/check_ins/metric_trends.h"
#include "app/state/state_area.h"

namespace tavi {

class ProfileState;

// What the user has committed to: their plan, the moves that they took on, and a declared push.
class PlanState final : public StateArea {
 public:
  PlanState(const StateServices& services, const ProfileState& profile) : StateArea(services), profile_(profile) {}

  // By effective date. While none is stored, the one that the starting model implies.
  std::vector<PlanRecord> plans() const;
  std::optional<PlanRecord> activePlan() const;
  // The last to have come into force by the end of that day.
  std::optional<PlanRecord> activePlanOnDay(Date day) const;
  // "No plan", or that plan with the move of the day's week and, for today, whether a review is due.
  QString planSummary(Date day) const;
  // What the coach is handed to set or change that day's plan.
  DayIntent dayIntent(Date day) const;

  // Stores a plan as proposed; `activatePlan` then puts it in the place of the active one.
  Result<PlanRecord> commitPlanLine(const QString& line, const QString& reason,
                                    std::optional<QString> adoptedInitiativeId = std::nullopt);
  Result<> activatePlan(const PlanRecord& plan);

  // The active plan has gone three weeks without being confirmed.
  bool planReviewDue() const;
  Result<> confirmActivePlan();
  // The user keeps that plan at the weekly review: it is confirmed, or, when another has taken its place since, it is
  // committed again as the active plan.
  Result<> keepPlan(const QString& planId);

  // By move key.
  JsonObject moveResponses() const;
  // Absent while the user has not answered that move.
  std::optional<Json> moveResponseFor(const QString& moveId) const;
  // Oldest first.
  std::vector<AcceptedMove> committedMoves() const;
  // The latest move taken on that has no outcome yet, while its week has not closed for review: nothing from the
  // Monday after the week it was set in.
  std::optional<MoveYouSet> moveYouSet() const;
  // The title of the last one taken on in that day's week.
  std::optional<QString> committedMoveOfWeek(Date day) const;
  // The answer to a proposed experiment, under its id. A proposal accepted carries its measure as the baseline fixed in
  // advance, so that the week after can be read against it.
  Result<> respondToExperiment(const ExperimentCardModel& experiment, bool accepted);
  Result<> acceptProposal(const QString& proposalId, const ExperimentProposal& proposal);
  // How an accepted move ended, at its debrief.
  Result<> resolveMove(const ExperimentCardModel& experiment, MoveOutcome outcome);

  std::optional<DeclaredPush> declaredPush() const;
  // Fails for a blank text and for a day that is not within the next ninety.
  Result<> declarePush(const QString& what, Date due);
  Result<> closeDeclaredPush();
  // The user asked not to be asked to name a finish line for a heavy run.
  bool pushAskDeclined() const;
  Result<> declinePushAsk();

 private:
  Result<> storeResponse(const QString& key, JsonObject response);

  const ProfileState& profile_;
};

}  // namespace tavi
