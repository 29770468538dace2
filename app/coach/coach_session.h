#pragma once

#include <QStringList>

#include <functional>
#include <optional>

#include "app/coach/bot_persona.h"
#include "base/clock.h"
#include "base/json.h"
#include "base/result.h"

namespace tavi {

class ModelStoreFile;

// One chat turn as the screens hold it.
struct CoachMessage {
  bool isUser = false;
  QString text;

  QString role() const;
  bool operator==(const CoachMessage&) const = default;
};

// Where a stateful persona's conversation stands: the states walked through, the current one last, and the values
// gathered on the way ("turns_in_state:" + a state key counts the turns spent there).
struct CoachSession {
  QString personaKey;
  QStringList stateStack;
  JsonObject data;
  QString sessionType = "stateful";
  QString personaVersion;
  DateTime createdAt;
  DateTime updatedAt;

  // The stack becomes that one state, and every turn counter goes.
  void resetToState(const QString& stateKey, DateTime now);

  Json toJson() const;
  // Nothing without a persona key or a state; `now` stands in for times that are missing or unreadable.
  static std::optional<CoachSession> fromJson(const Json& json, DateTime now);

  bool operator==(const CoachSession&) const = default;
};

// The state that a new session starts in.
QString initialStateFor(const QString& sessionId, const BotPersona& persona);

// One session per persona, in the settings file. Main thread only.
class CoachSessionStore {
 public:
  CoachSessionStore(ModelStoreFile& settings, const Clock& clock) : settings_(settings), clock_(clock) {}

  // The stored session, realigned with a new version of the persona; else a new one, which is not stored yet.
  CoachSession loadOrCreate(const QString& sessionId, const BotPersona& persona) const;
  // An error when the settings file could not be written.
  Result<> save(const CoachSession& session);

 private:
  ModelStoreFile& settings_;
  const Clock& clock_;
};

}  // namespace tavi
