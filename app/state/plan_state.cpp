#include "app/state/plan_state.h"

#include "app/model/move_response.h"
#include "app/state/profile_state.h"
#include "app/state/settings_state.h"
#include "app/store/work_record_repository.h"
#include "base/lists.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr char kPlansKey[] = "tavi_plan_records";
constexpr char kDeclaredPushKey[] = "tavi_declared_push";
constexpr char kPushAskDeclined[] = "tavi_push_ask_declined";
constexpr int kPlanReviewDays = 21;

// "Protect deep work, starting with your deep coding blocks"
std::optional<PlanRecord> onboardingPlan(const StartingModel& model, DateTime fallbackStart) {
  const auto target = model.protectionTarget ? lowercaseFirst(kProtectionTargets.label(*model.protectionTarget)) : "";
  QString text;
  if (model.currentIntention) {
    text = kIntentions.label(*model.currentIntention) + (target.isEmpty() ? "" : ", starting with your " + target);
  } else if (!target.isEmpty()) {
    text = "Protect your " + target;
  } else {
    return std::nullopt;
  }
  const DateTime start = model.completedAt.value_or(model.capturedAt.value_or(fallbackStart));
  return PlanRecord{.id = "plan-onboarding",
                    .planText = text,
                    .status = PlanStatus::active,
                    .createdAt = start,
                    .effectiveDate = start};
}

PlanRecord* lastActiveOf(std::vector<PlanRecord>& plans) {
  const auto found = std::find_if(plans.rbegin(), plans.rend(),
                                  [](const PlanRecord& plan) { return plan.status == PlanStatus::active; });
  return found == plans.rend() ? nullptr : &*found;
}

}  // namespace

std::vector<PlanRecord> PlanState::plans() const {
  auto plans = setting(kPlansKey).as<std::vector<PlanRecord>>().value_or(std::vector<PlanRecord>());
  sortBy(plans, &PlanRecord::effectiveDate);
  if (plans.empty() && profile_.startingModel()) {
    const DateTime installed = setting(SettingsState::kInstalledAtKey).as<DateTime>().value_or(now());
    if (const auto derived = onboardingPlan(*profile_.startingModel(), installed)) plans.push_back(*derived);
  }
  return plans;
}

std::optional<PlanRecord> PlanState::activePlan() const {
  auto all = plans();
  const PlanRecord* const active = lastActiveOf(all);
  return active ? std::optional(*active) : std::nullopt;
}

std::optional<PlanRecord> PlanState::activePlanOnDay(Date day) const {
  std::optional<PlanRecord> latest;
  for (const PlanRecord& plan : plans()) {
    if (plan.wasInForce() && plan.effectiveDate.localDate() <= day) latest = plan;
  }
  return latest;
}

QString PlanState::planSummary(Date day) const {
  const auto plan = activePlanOnDay(day);
  if (!plan) return "No plan";
  QStringList parts{plan->planText};
  if (const auto move = committedMoveOfWeek(day)) parts.append("this week: " + *move);
  if (day == today() && planReviewDue()) parts.append("review due");
  return parts.join("  ·  ");
}

DayIntent PlanState::dayIntent(Date day) const {
  DayIntent intent;
  if (const auto plan = activePlanOnDay(day)) intent.currentPlan = plan->planText;
  if (const auto& model = profile_.startingModel()) {
    for (const BestWorkMarker marker : model->bestWorkMarkers) intent.watched.append(kBestWorkMarkers.label(marker));
  }
  return intent;
}

Result<PlanRecord> PlanState::commitPlanLine(const QString& line, const QString& reason,
                                             std::optional<QString> adoptedInitiativeId) {
  auto all = plans();
  const auto idAt = [](DateTime at) { return fmt("plan-{}", at.millisecondsSinceEpoch()); };
  DateTime stamp = now();
  while (std::ranges::find(all, idAt(stamp), &PlanRecord::id) != all.end()) stamp += 1ms;

  PlanRecord plan{.id = idAt(stamp),
                  .planText = line,
                  .createdAt = now(),
                  .effectiveDate = now(),
                  .transitionReason = reason,
                  .adoptedInitiativeId = std::move(adoptedInitiativeId)};
  if (const PlanRecord* active = lastActiveOf(all)) plan.previousPlanId = active->id;
  all.push_back(plan);
  TAVI_TRY(changeSetting(kPlansKey, all));
  return plan;
}

Result<> PlanState::activatePlan(const PlanRecord& plan) {
  auto all = plans();
  if (std::ranges::find(all, plan.id, &PlanRecord::id) == all.end()) return Error{"That plan is no longer there."};
  for (PlanRecord& stored : all) {
    if (stored.id == plan.id) {
      stored.status = PlanStatus::active;
    } else if (stored.status == PlanStatus::active) {
      stored.status = PlanStatus::superseded;
      stored.supersededByPlanId = plan.id;
    }
  }
  return changeSetting(kPlansKey, all);
}

bool PlanState::planReviewDue() const {
  const auto plan = activePlan();
  return plan && inElapsedDays(now() - plan->lastReviewedAt.value_or(plan->effectiveDate)) >= kPlanReviewDays;
}

Result<> PlanState::confirmActivePlan() {
  const auto active = activePlan();
  return active ? keepPlan(active->id) : Result<>();
}

Result<> PlanState::keepPlan(const QString& planId) {
  auto all = plans();
  const auto kept = std::ranges::find(all, planId, &PlanRecord::id);
  if (kept == all.end()) return Error{"That plan is no longer there."};
  if (kept->status != PlanStatus::active) {
    // One that has been replaced since is held again as a new line, so that the days before keep their own plan.
    const auto again = commitPlanLine(kept->planText, "Kept at the weekly review");
    TAVI_TRY(again);
    return activatePlan(*again);
  }
  kept->lastReviewedAt = now();
  return changeSetting(kPlansKey, all);
}

JsonObject PlanState::moveResponses() const { return loadMoveResponses(setting(kMoveResponsesKey)); }

std::optional<Json> PlanState::moveResponseFor(const QString& moveId) const {
  const JsonObject responses = moveResponses();
  const Json& response = responses[moveId];
  return response.isNull() ? std::nullopt : std::optional(response);
}

std::vector<AcceptedMove> PlanState::committedMoves() const {
  std::vector<AcceptedMove> moves;
  for (const auto& [key, response] : moveResponses()) {
    const auto at = response.get<DateTime>("at");
    if (at && response["response"] == kMoveAccepted)
      moves.push_back({response.get<QString>("title", "Committed move"), *at});
  }
  sortBy(moves, &AcceptedMove::at);
  return moves;
}

std::optional<MoveYouSet> PlanState::moveYouSet() const {
  std::optional<MoveYouSet> latest;
  std::optional<DateTime> latestAt;
  for (const auto& [key, response] : moveResponses()) {
    const auto at = response.get<DateTime>("at");
    if (!at || response["response"] != kMoveAccepted || !response["outcome"].isAbsent()) continue;
    if (latestAt && *at < *latestAt) continue;
    const Date setAt = at->localDate();
    MoveYouSet move{.title = response.get<QString>("title", "Committed move"),
                    .setAt = setAt,
                    .backOn = setAt.weekStart().plusDays(7)};
    const Json& measure = response["preregistered"];
    const auto metric = kWorkTargetMetrics.fromId(measure.get<QString>("metric"));
    const auto value = measure.get<double>("value");
    if (metric && value) {
      move.metricLabel = kWorkTargetMetrics.label(*metric);
      move.targetText = formatMetricValue(*metric, *value);
    }
    latest = std::move(move);
    latestAt = at;
  }
  if (latest && today() >= latest->backOn) return std::nullopt;
  return latest;
}

std::optional<QString> PlanState::committedMoveOfWeek(Date day) const {
  std::optional<QString> latest;
  for (const AcceptedMove& move : committedMoves()) {
    if (move.at.localDate().weekStart() == day.weekStart()) latest = move.title;
  }
  return latest;
}

std::optional<DeclaredPush> PlanState::declaredPush() const { return setting(kDeclaredPushKey).as<DeclaredPush>(); }

Result<> PlanState::declarePush(const QString& what, Date due) {
  const auto push = DeclaredPush::declare(what, due, now());
  if (!push) return Error{"Name what it is for, and a day within the next ninety."};
  return changeSetting(kDeclaredPushKey, *push);
}

bool PlanState::pushAskDeclined() const { return setting(kPushAskDeclined).as<bool>().value_or(false); }

Result<> PlanState::declinePushAsk() { return changeSetting(kPushAskDeclined, true); }

Result<> PlanState::closeDeclaredPush() {
  auto push = declaredPush();
  if (!push) return {};
  push->closedAt = now();
  return changeSetting(kDeclaredPushKey, *push);
}

Result<> PlanState::storeResponse(const QString& key, JsonObject response) {
  JsonObject responses = loadMoveResponses(setting(kMoveResponsesKey));
  responses.set(key, std::move(response));
  return changeSetting(kMoveResponsesKey, std::move(responses));
}

Result<> PlanState::respondToExperiment(const ExperimentCardModel& experiment, bool accepted) {
  if (accepted && experiment.proposal) return acceptProposal(experiment.id, *experiment.proposal);
  JsonObject response{{"response", accepted ? kMoveAccepted : "declined"}, {"at", now()}, {"title", experiment.title}};
  if (const auto& suggestion = experiment.clinicianSuggestion) {
    response.set("source", "clinician");
    response.set("clinicianName", suggestion->clinicianName.value_or("your clinician"));
    response.set("suggestionId", suggestion->id);
    if (!suggestion->planId.isEmpty()) response.set("planId", suggestion->planId);
  }
  return storeResponse(experiment.id, std::move(response));
}

Result<> PlanState::acceptProposal(const QString& proposalId, const ExperimentProposal& proposal) {
  const JsonObject measure{{"slug", proposal.move.slug},
                           {"metric", kWorkTargetMetrics.id(proposal.value.metric)},
                           {"value", proposal.value.value},
                           {"window", proposal.value.window}};
  return storeResponse(
      proposalId,
      {{"response", kMoveAccepted}, {"at", now()}, {"title", proposal.move.title}, {"preregistered", measure}});
}

Result<> PlanState::resolveMove(const ExperimentCardModel& experiment, MoveOutcome outcome) {
  JsonObject responses = loadMoveResponses(setting(kMoveResponsesKey));
  const QString key = experiment.moveReadout ? experiment.moveReadout->id : experiment.id;
  JsonObject response = responses[key].isObject() ? responses[key].members() : JsonObject{{"response", kMoveAccepted}};
  if (!response.contains("title")) response.set("title", experiment.title);
  response.set("outcome", kMoveOutcomes.id(outcome));
  response.set("resolvedAt", now());
  // What its measure read over the week it ran, for the list of changes tried.
  if (const auto& readout = experiment.moveReadout; readout && readout->afterValue) {
    response.set("afterValue", *readout->afterValue);
    response.set("afterWindow", kMoveRunWindow);
  }
  return storeResponse(key, std::move(response));
}

}  // namespace tavi
