#include "app/coach/conversation_states.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

const DateTime kNow = "2025-03-05T12:00Z"_at;

BotPersona scripted() {
  return {.personaKey = "Ostel",
          .conversationStates = {"greeting", "goal"},
          .states = {{.key = "greeting",
                      .nextCandidates = {" ", "GREETING", "undefined", "goal"},
                      .requiredVariables = {"mood"},
                      .minUserTurns = 2},
                     {.key = "goal", .prompts = {"CRITICAL FIRST MESSAGE ONLY: name it", "Ask one thing"}},
                     {.key = "loop", .nextCandidates = {"greeting"}, .minUserTurns = 1}}};
}

TEST(PersonaIdentity, IsTheCachedPersonasOrABuiltInOne) {
  EXPECT_EQ(personaIdentity(" OSTEL ", std::nullopt)["personaKey"], Json("Ostel"));
  EXPECT_EQ(personaIdentity("vext", std::nullopt)["personaKey"], Json("Vext"));
  EXPECT_EQ(personaIdentity("coach", std::nullopt)["role"], Json("Grounded reflection coach."));
  const JsonObject cached = personaIdentity(
      "x", BotPersona{.personaKey = "X", .role = QString(250, 'r'), .purpose = {"a", "b"}, .tone = {"calm", "dry"}});
  EXPECT_EQ(cached["role"], Json(QString(199, 'r') + "…"));
  EXPECT_EQ(cached["purpose"], Json("a b"));
  EXPECT_EQ(cached["tone"], Json("calm, dry"));
}

TEST(ConversationStates, ResolveThePersonasStateOrABuiltInOne) {
  CoachSession session{.personaKey = "Ostel", .stateStack = {"goal"}};
  const ResolvedState own = resolveState(&session, scripted(), "Ostel", 1);
  EXPECT_TRUE(own.fromPersona);
  EXPECT_EQ(own.map["stateKey"], Json("goal"));
  const ResolvedState ostel = resolveState(nullptr, std::nullopt, " ostel ", 6);
  EXPECT_EQ(ostel.map["stateKey"], Json("ai-workload-checkin"));
  EXPECT_EQ(ostel.map["nextCandidates"], Json(QStringList{"plan-commitment", "recovery-buffer"}));
  EXPECT_EQ(resolveState(nullptr, std::nullopt, "coach", 1).map["stateKey"], Json("emotional-checkin"));

  const QStringList prompts{"CRITICAL FIRST MESSAGE ONLY: hello", "Ask"};
  EXPECT_EQ(applyFirstMessageRule(prompts, 1), prompts);
  EXPECT_EQ(applyFirstMessageRule(prompts, 2), QStringList{"Ask"});
}

TEST(ConversationStates, ReadCountersLeniently) {
  CoachSession session{.data = {{"turns_in_state:a", "3"}, {"turns_in_state:b", "three"}, {"turns_in_state:c", 2.7}}};
  EXPECT_EQ(turnsInState(session, "A"), 3);
  EXPECT_EQ(turnsInState(session, "b"), 0);
  EXPECT_EQ(turnsInState(session, "c"), 2);
  EXPECT_EQ(currentStateKey(session), "greeting");
}

TEST(ConversationStates, AdvanceOnceTheTurnsAndTheVariablesAreThere) {
  const BotPersona persona = scripted();
  CoachSession session{.personaKey = "Ostel", .stateStack = {"greeting"}};
  recordStateTurn(session, kNow);
  EXPECT_EQ(advanceState("I feel fine", session, persona, kNow), QStringList{"greeting"});
  EXPECT_TRUE(session.data["mood"].isAbsent());

  EXPECT_EQ(recordStateTurn(session, kNow), 2);
  EXPECT_EQ(advanceState("I feel fine", session, persona, kNow), (QStringList{"greeting", "goal"}));
  EXPECT_EQ(session.data["mood"], Json(true));  // Never the user's words.
  EXPECT_EQ(Json(session.toJson()).dumpText().contains("fine"), false);

  CoachSession open{.personaKey = "Ostel", .stateStack = {"goal"}};
  recordStateTurn(open, kNow);
  EXPECT_EQ(advanceState("anything", open, persona, kNow), QStringList{"goal"});  // Nothing makes it complete.

  CoachSession looped{.personaKey = "Ostel", .stateStack = {"greeting", "loop"}};
  recordStateTurn(looped, kNow);
  EXPECT_EQ(advanceState("x", looped, persona, kNow), (QStringList{"greeting", "loop"}));  // Visited.
}

TEST(ConversationStates, CountAnOldTextValueAsFilled) {
  const BotPersona persona = scripted();
  CoachSession session{.personaKey = "Ostel", .stateStack = {"greeting"}, .data = {{"mood", "said before"}}};
  recordStateTurn(session, kNow);
  recordStateTurn(session, kNow);
  EXPECT_EQ(advanceState(" ", session, persona, kNow), (QStringList{"greeting", "goal"}));
  EXPECT_EQ(session.data["mood"], Json("said before"));
}

}  // namespace
}  // namespace tavi
