#include "app/coach/bot_persona.h"

#include "base/text.h"

namespace tavi {
namespace {

std::optional<int> readTurns(const Json& value) {
  if (value.isNumber()) return value.as<int>();
  if (value.isString())
    if (const auto whole = parseInt(trim(*value.as<QString>()))) return saturateToInt(*whole);
  return std::nullopt;
}

QString trimmedText(const Json& value) { return value.isString() ? trim(*value.as<QString>()) : QString(); }

}  // namespace

QStringList readLines(const Json& value) {
  QStringList lines;
  const auto add = [&](const Json& item) {
    if (item.isNull()) return;
    if (QString line = trim(item.toText()); !line.isEmpty()) lines.append(std::move(line));
  };
  if (value.isString()) add(value);
  for (const Json& item : value.items()) add(item);
  return lines;
}

std::optional<BotStateDef> BotStateDef::fromJson(const Json& json) {
  QString key = trimmedText(json["key"]);
  if (key.isEmpty()) return std::nullopt;
  const QString profile = trimmedText(json["llm_profile"]);
  return BotStateDef{.key = std::move(key),
                     .purpose = trimmedText(json["purpose"]),
                     .prompts = readLines(json["prompts"]),
                     .exitCriteria = readLines(json["exit_criteria"]),
                     .nextCandidates = readLines(json["next_candidates"]),
                     .dynamicVariables = readLines(json["dynamic_variables"]),
                     .requiredVariables = readLines(json["required_variables"]),
                     .minUserTurns = readTurns(json["min_user_turns"]),
                     .llmProfile = profile.isEmpty() ? std::nullopt : std::optional(profile)};
}

std::optional<BotPersona> BotPersona::fromJson(const Json& body) {
  const Json& json = body["persona"].isObject() ? body["persona"] : body;
  QString key = trimmedText(json["personaKey"]);
  if (key.isEmpty()) return std::nullopt;
  BotPersona persona{.personaKey = std::move(key),
                     .role = trimmedText(json["role"]),
                     .purpose = readLines(json["purpose"]),
                     .tone = readLines(json["tone"]),
                     .conversationStates = readLines(json["conversation-states"]),
                     .version = trimmedText(json["version"])};
  for (const Json& state : json["states-handling"].items())
    if (auto definition = state.isObject() ? BotStateDef::fromJson(state) : std::nullopt)
      persona.states.push_back(std::move(*definition));
  return persona;
}

const BotStateDef* BotPersona::findState(const QString& key) const {
  const QString wanted = trim(key).toLower();
  if (wanted.isEmpty()) return nullptr;
  for (const BotStateDef& state : states)
    if (state.key.toLower() == wanted) return &state;
  return nullptr;
}

}  // namespace tavi
