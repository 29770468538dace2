#pragma once

#include <QStringList>

#include <optional>
#include <vector>

#include "base/json.h"

namespace tavi {

// One state of a persona's conversation script.
struct BotStateDef {
  QString key;
  QString purpose;
  QStringList prompts;
  QStringList exitCriteria;
  QStringList nextCandidates;
  QStringList dynamicVariables;
  QStringList requiredVariables;
  std::optional<int> minUserTurns;
  std::optional<QString> llmProfile;

  // Nothing without a key.
  static std::optional<BotStateDef> fromJson(const Json& json);
};

// The script that a coach follows, as the backend publishes it. Only a stateful one gets a coach session.
struct BotPersona {
  QString personaKey;
  QString role;
  QStringList purpose;
  QStringList tone;
  QStringList conversationStates;
  std::vector<BotStateDef> states;
  QString version;

  bool isStateful() const { return !conversationStates.isEmpty() && !states.empty(); }
  const BotStateDef* findState(const QString& key) const;

  // The body of the persona endpoint: the persona itself, or wrapped under "persona". Nothing without a key.
  static std::optional<BotPersona> fromJson(const Json& json);
};

// A text gives one line, a list its entries; blanks are dropped, and anything else gives none.
QStringList readLines(const Json& value);

}  // namespace tavi
