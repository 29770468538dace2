#include "app/readings/patterns/asks/experiment_ask.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using Card = ExperimentCardModel;
using enum ExperimentStage;

constexpr int kCheckInsToScore = 4;

// An accepted move is running, and an unanswered one is proposed if it may be.
std::optional<Card> staged(Card card, bool mayPropose, const ExperimentAskInputs& inputs) {
  const Json& answer = inputs.responses[card.id];
  if (answer["response"] == kMoveAccepted) {
    card.stage = running;
    card.date = answer.get<DateTime>("at");
    card.progress = {inputs.checkInsSinceAccepted, kCheckInsToScore, "check-ins"};
    return card;
  }
  return mayPropose && answer["response"].isNull() ? std::optional(card) : std::nullopt;
}

std::optional<Card> readoutCard(const std::optional<MoveReadout>& readout) {
  if (!readout) return std::nullopt;
  return Card{.source = readout->clinicianName ? ExperimentSource::clinician : ExperimentSource::localMove,
              .stage = debrief,
              .id = readout->id,
              .title = readout->title,
              .detail = readout->sentence,
              .date = readout->date,
              .moveReadout = readout};
}

std::optional<Card> clinicianCard(const ExperimentAskInputs& inputs) {
  const auto& suggestion = inputs.clinicianSuggestion;
  if (!suggestion) return std::nullopt;
  return staged({.source = ExperimentSource::clinician,
                 .id = clinicianResponseKey(suggestion->id),
                 .title = suggestion->title,
                 .detail = suggestion->body,
                 .clinicianSuggestion = suggestion},
                suggestion->status == ClinicianSuggestionStatus::offered, inputs);
}

std::optional<Card> nextMoveCard(const ExperimentAskInputs& inputs) {
  const auto& move = inputs.nextMove;
  return move ? staged({.id = move->id, .title = move->title, .detail = move->body}, move->offered, inputs)
              : std::nullopt;
}

std::optional<Card> workLoopCard(const std::optional<WorkExperiment>& experiment, DateTime now) {
  if (!experiment || !experiment->displayName()) return std::nullopt;
  Card card{.source = ExperimentSource::workLoop,
            .id = experiment->id,
            .title = *experiment->displayName(),
            .detail = experiment->displayDescription(),
            .workExperiment = experiment};
  if (experiment->status == WorkExperimentStatus::offered) return card;
  card.date = experiment->createdAt;
  if (experiment->status == WorkExperimentStatus::active) {
    card.stage = running;
    card.progress = experimentProgressFor(now, *experiment);
    return card;
  }
  card.stage = debrief;
  return experiment->status == WorkExperimentStatus::completed && !experiment->verdict ? std::optional(card)
                                                                                       : std::nullopt;
}

std::optional<Card> proposalCard(const ExperimentAskInputs& inputs) {
  if (!inputs.proposal || !inputs.proposalId || !inputs.responses[*inputs.proposalId]["response"].isNull())
    return std::nullopt;
  const WorkRemedy& remedy = inputs.proposal->move;
  return Card{.id = *inputs.proposalId,
              .title = remedy.title,
              .detail = remedy.description,
              .proposal = inputs.proposal,
              .note = inputs.committedChangeLine};
}

std::optional<Card> oldestAt(ExperimentStage stage, std::initializer_list<std::optional<Card>> cards) {
  const auto candidates =
      filtered(cards, [&](const std::optional<Card>& card) { return card && card->stage == stage; });
  const auto* oldest =
      minBy(candidates, [](const std::optional<Card>& card) { return std::pair(!card->date, card->date); });
  return oldest ? *oldest : std::nullopt;
}

}  // namespace

QString trackingSentence(const ExperimentProposal& proposal) {
  return fmt("We'll keep track of {}.", kWorkTargetMetrics.label(proposal.value.metric));
}

QString formatItWasOver(const ExperimentProposal& proposal) {
  const auto& measure = proposal.value;
  return fmt("It was {} over {}.", formatMetricValue(measure.metric, measure.value), measure.window);
}

std::optional<QString> ExperimentCardModel::clinicianName() const {
  if (clinicianSuggestion) return clinicianSuggestion->clinicianName.value_or("your clinician");
  return moveReadout ? moveReadout->clinicianName : std::nullopt;
}

std::optional<MoveReadout> moveReadoutDue(const JsonObject& responses, std::span<const CheckIn> checkIns, Date today,
                                          const MoveMeasureReader& measured) {
  const JsonObject::Member* due = nullptr;
  std::optional<DateTime> dueAt;
  for (const auto& entry : responses) {
    const auto& [key, response] = entry;
    const auto at = response.get<DateTime>("at");
    if (!at || response["response"] != kMoveAccepted || !response["outcome"].isAbsent()) continue;
    // Its week closes on the Monday after the one it was taken on in.
    if (today < at->localDate().weekStart().plusDays(7) || (dueAt && *at < *dueAt)) continue;
    due = &entry;
    dueAt = at;
  }
  if (!due) return std::nullopt;
  const auto& [key, response] = *due;
  const Date first = dueAt->localDate();
  const Date last = first.weekStart().plusDays(6);
  MoveReadout readout{.id = key,
                      .title = response.get<QString>("title", "Committed move"),
                      .date = dueAt,
                      .clinicianName = response.get<QString>("clinicianName")};
  const Json& measure = response["preregistered"];
  const auto metric = kWorkTargetMetrics.fromId(measure.get<QString>("metric"));
  const auto before = measure.get<double>("value");
  if (metric && before) {
    const QString label = capitalizeFirst(kWorkTargetMetrics.label(*metric));
    readout.afterValue = measured(*metric, first, last);
    readout.hasComparison = readout.afterValue.has_value();
    readout.sentence = readout.afterValue
                           ? fmt("{} went from {} to {} the week you ran it.", label,
                                 formatMetricValue(*metric, *before), formatMetricValue(*metric, *readout.afterValue))
                           : fmt("{} was {} before it, and nothing was logged the week you ran it.", label,
                                 formatMetricValue(*metric, *before));
  } else {
    const auto ofTheWeek = std::ranges::count_if(
        checkIns, [&](const CheckIn& checkIn) { return checkIn.at >= *dueAt && checkIn.day() <= last; });
    readout.sentence = ofTheWeek == 0 ? QString("No check-ins the week you ran it.")
                                      : fmt("{} the week you ran it.", formatCount(ofTheWeek, "check-in"));
  }
  return readout;
}

std::optional<ExperimentCardModel> chooseExperimentAsk(const ExperimentAskInputs& inputs, DateTime now) {
  const auto clinician = clinicianCard(inputs);
  const auto move = nextMoveCard(inputs);
  const auto workLoop = workLoopCard(inputs.workExperiment, now);
  if (auto card = oldestAt(debrief, {readoutCard(inputs.moveReadout), workLoop})) return card;
  if (auto card = oldestAt(running, {clinician, move, workLoop})) return card;
  return oldestAt(proposed, {clinician, workLoop, proposalCard(inputs), move});
}

std::optional<ExperimentProgress> experimentProgressFor(DateTime now, const WorkExperiment& experiment) {
  const int total = experiment.activeUntil ? calendarDaysBetween(experiment.createdAt, *experiment.activeUntil) : 0;
  if (total < 1) return std::nullopt;
  return ExperimentProgress{clampTo(calendarDaysBetween(experiment.createdAt, now) + 1, 1, total), total, "days"};
}

}  // namespace tavi
