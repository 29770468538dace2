#include "app/coach/conversation_states.h"

#include "base/text.h"

namespace tavi {
namespace {

constexpr char kCounterPrefix[] = "turns_in_state:";
constexpr char kGreeting[] = "greeting";
constexpr char kFirstMessageOnly[] = "CRITICAL FIRST MESSAGE ONLY";
constexpr qsizetype kRoleLimit = 200;
constexpr qsizetype kIdentityLimit = 400;
constexpr qsizetype kStateTextLimit = 240;
constexpr qsizetype kStateListLimit = 4;
constexpr int kTurnsBeforeNextSteps = 6;

QString cut(const QString& text, qsizetype limit) { return text.size() > limit ? cutTo(text, limit - 1) + "…" : text; }

QStringList cutEach(const QStringList& lines, qsizetype count) {
  QStringList cutLines;
  for (const QString& line : lines.mid(0, count)) cutLines.append(cut(line, kStateTextLimit));
  return cutLines;
}

QString counterKey(const QString& stateKey) { return kCounterPrefix + stateKey.toLower(); }

bool isFilled(const Json& value) { return !value.isNull() && (!value.isString() || !isBlank(*value.as<QString>())); }

JsonObject builtInState(const QString& identityKey, int turns) {
  if (identityKey == "Ostel")
    return {{"stateKey", "ai-workload-checkin"},
            {"statePurpose", "Help the user convert noisy AI-work pressure into one clear next action."},
            {"statePrompts",
             QStringList{"CRITICAL FIRST MESSAGE ONLY: acknowledge pressure and orient to one concrete next step.",
                         "Name one controllable action in the next 20 minutes.",
                         "Offer one optional recovery micro-step if load is elevated."}},
            {"exitCriteria",
             QStringList{"User names one concrete next action.", "User confirms immediate direction is clear."}},
            {"nextCandidates", turns >= kTurnsBeforeNextSteps ? QStringList{"plan-commitment", "recovery-buffer"}
                                                              : QStringList{"ai-workload-checkin"}}};
  return {{"stateKey", "emotional-checkin"},
          {"statePurpose", "Support calm reflection and short practical progression from current state."},
          {"statePrompts", QStringList{"CRITICAL FIRST MESSAGE ONLY: validate and stabilize before reframing.",
                                       "Use non-clinical language and one practical suggestion."}},
          {"exitCriteria", QStringList{"User reports reduced pressure or clearer direction."}},
          {"nextCandidates", QStringList{"follow-up-checkin"}}};
}

}  // namespace

JsonObject personaIdentity(const QString& personaKey, const std::optional<BotPersona>& cached) {
  if (cached)
    return {{"personaKey", cached->personaKey},
            {"role", cut(cached->role, kRoleLimit)},
            {"purpose", cut(cached->purpose.join(' '), kIdentityLimit)},
            {"tone", cut(cached->tone.join(", "), kIdentityLimit)}};
  const QString key = trim(personaKey).toLower();
  if (key == "ostel")
    return {{"personaKey", "Ostel"},
            {"role", "Engineering-native reflection coach for AI delivery teams."},
            {"purpose", "Interpret structured app input and route the conversation."},
            {"tone", "calm and practical. Plain sentences, no em dashes"}};
  if (key == "vext")
    return {{"personaKey", "Vext"},
            {"role", "Grounded self-regulation coach focused on steady progress."},
            {"purpose", "Provide calm reflection and practical next steps."},
            {"tone", "warm and steady. Plain sentences, no em dashes"}};
  return {{"personaKey", personaKey},
          {"role", "Grounded reflection coach."},
          {"purpose", "Provide concise support based on local context."},
          {"tone", "calm and concise. Plain sentences, no em dashes"}};
}

QString currentStateKey(const CoachSession& session) {
  return session.stateStack.isEmpty() ? kGreeting : session.stateStack.last();
}

int turnsInState(const CoachSession& session, const QString& stateKey) {
  const Json& value = session.data[counterKey(stateKey)];
  if (value.isNumber()) return value.as<int>().value_or(0);
  if (value.isString()) return saturateToInt(parseInt(trim(*value.as<QString>())).value_or(0));
  return 0;
}

ResolvedState resolveState(const CoachSession* session, const std::optional<BotPersona>& persona,
                           const QString& personaKey, int conversationTurnCount) {
  if (session && persona && persona->isStateful())
    if (const BotStateDef* state = persona->findState(currentStateKey(*session)))
      return {{{"stateKey", state->key},
               {"statePurpose", cut(state->purpose, kStateTextLimit)},
               {"statePrompts", cutEach(state->prompts, kStateListLimit)},
               {"exitCriteria", cutEach(state->exitCriteria, kStateListLimit)},
               {"nextCandidates", state->nextCandidates}},
              true};
  const Json identityKey = personaIdentity(personaKey, persona)["personaKey"];
  return {builtInState(identityKey.isString() ? identityKey.toText() : personaKey, conversationTurnCount), false};
}

QStringList applyFirstMessageRule(QStringList prompts, int turnNumber) {
  if (turnNumber > 1) prompts.removeIf([](const QString& prompt) { return prompt.contains(kFirstMessageOnly); });
  return prompts;
}

int recordStateTurn(CoachSession& session, DateTime now) {
  const QString key = currentStateKey(session);
  const int count = turnsInState(session, key) + 1;
  session.data.set(counterKey(key), count);
  session.updatedAt = now.toUtc();
  return count;
}

QStringList advanceState(const QString& userText, CoachSession& session, const BotPersona& persona, DateTime now) {
  const BotStateDef* state = persona.findState(currentStateKey(session));
  if (!state) return session.stateStack;
  const int turns = turnsInState(session, state->key);
  const int minimum = state->minUserTurns.value_or(0);
  if (!isBlank(userText) && !state->requiredVariables.isEmpty() && turns >= minimum)
    for (const QString& variable : state->requiredVariables)
      if (!isFilled(session.data[variable])) {
        session.data.set(variable, true);
        break;
      }
  if (minimum <= 0 && state->requiredVariables.isEmpty()) return session.stateStack;
  const bool complete = (minimum <= 0 || turns >= minimum) &&
                        std::ranges::all_of(state->requiredVariables,
                                            [&](const QString& variable) { return isFilled(session.data[variable]); });
  if (!complete) return session.stateStack;
  QStringList visited;
  for (const QString& key : session.stateStack) visited.append(key.toLower());
  for (const QString& candidate : state->nextCandidates) {
    const QString next = trim(candidate);
    if (next.isEmpty() || visited.contains(next.toLower()) || !persona.findState(next)) continue;
    if (session.stateStack.isEmpty() || session.stateStack.last() != next) session.stateStack.append(next);
    session.updatedAt = now.toUtc();
    break;
  }
  return session.stateStack;
}

}  // namespace tavi
