#pragma once

#include <functional>
#include <optional>

#include "app/coach/coach_session.h"

// A persona's conversation script as the model on this machine is told it, and how a session moves through it.
namespace tavi {

// The cached persona of a key, without the network.
using PersonaLookup = std::function<std::optional<BotPersona>(const QString& personaKey)>;

// `personaKey`, `role`, `purpose`, `tone`: the cached persona's, else the built-in one for "ostel", "vext" or any
// other.
JsonObject personaIdentity(const QString& personaKey, const std::optional<BotPersona>& cached);

// The last of the stack, "greeting" when it is empty.
QString currentStateKey(const CoachSession& session);
int turnsInState(const CoachSession& session, const QString& stateKey);

struct ResolvedState {
  // `stateKey`, `statePurpose`, `statePrompts`, `exitCriteria`, `nextCandidates`.
  JsonObject map;
  bool fromPersona = false;
};

// The session's state in a stateful persona, else the built-in state for the persona.
ResolvedState resolveState(const CoachSession* session, const std::optional<BotPersona>& persona,
                           const QString& personaKey, int conversationTurnCount);

// After the first turn in a state, its "CRITICAL FIRST MESSAGE ONLY" prompts go.
QStringList applyFirstMessageRule(QStringList prompts, int turnNumber);

// Counts a turn in the current state; gives the new count.
int recordStateTurn(CoachSession& session, DateTime now);

// Fills the state's next required variable from what the user said and, once the state is complete, moves on to the
// first candidate that is defined and not yet visited. Gives the stack after the step.
//
// A filled variable holds true, not the user's words: it is only ever tested as filled, and the settings file that
// keeps sessions is not encrypted.
QStringList advanceState(const QString& userText, CoachSession& session, const BotPersona& persona, DateTime now);

}  // namespace tavi
