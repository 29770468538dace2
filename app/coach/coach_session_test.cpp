#include "app/coach/coach_session.h"

#include "app/store/testing/scratch_store.h"
#include "base/testing/fake_clock.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

BotPersona personaWith(const QStringList& stateKeys, QString version = "1") {
  BotPersona persona{.personaKey = "Ostel", .conversationStates = {"walk the states"}, .version = std::move(version)};
  for (const QString& key : stateKeys) persona.states.push_back({.key = key});
  return persona;
}

TEST(InitialState, PrefersTheDebriefThenTheGreetingThenTheFirstState) {
  const struct {
    QString sessionId;
    QStringList states;
    QString personaKey;
    QString initial;
  } cases[] = {
      {" Weekly-Debrief ", {"greeting", "weekly-debrief"}, "Ostel", "weekly-debrief"},
      {"weekly-debrief", {"greeting", "other"}, "Ostel", "greeting"},
      {"chat", {"open-exploration", "greeting"}, "OstelOnboarding", "open-exploration"},
      {"chat", {"intro", "deep"}, "Ostel", "intro"},
      {"chat", {}, "Ostel", "greeting"},
  };
  for (const auto& [sessionId, states, key, initial] : cases) {
    BotPersona persona = personaWith(states);
    persona.personaKey = key;
    EXPECT_EQ(initialStateFor(sessionId, persona), initial) << sessionId.toStdString();
  }
}

class Sessions : public testing::Test {
 protected:
  ScratchStore store;
  FakeClock clock{"2025-03-05T12:00"_at};
  CoachSessionStore sessions{store.settings(), clock};
};

TEST_F(Sessions, AreStoredPerPersonaAndSurviveARestart) {
  CoachSession session = sessions.loadOrCreate("chat", personaWith({"greeting", "plan"}));
  EXPECT_EQ(session.stateStack, QStringList{"greeting"});
  EXPECT_EQ(session.sessionType, "stateful");
  session.stateStack.append("plan");
  session.data.set("turns_in_state:plan", 2).set("goal", true);
  ASSERT_TRUE(sessions.save(session));

  store.reopen();
  CoachSessionStore reopened{store.settings(), clock};
  EXPECT_EQ(reopened.loadOrCreate("chat", personaWith({"greeting", "plan"})), session);
}

TEST_F(Sessions, KeepAStateThatANewVersionStillHasAndRestartOtherwise) {
  CoachSession session = sessions.loadOrCreate("chat", personaWith({"greeting", "plan"}));
  session.stateStack.append("plan");
  session.data.set("turns_in_state:plan", 2).set("goal", true);
  ASSERT_TRUE(sessions.save(session));

  EXPECT_EQ(sessions.loadOrCreate("chat", personaWith({"plan"}, "2")).stateStack, (QStringList{"greeting", "plan"}));
  const CoachSession restarted = sessions.loadOrCreate("chat", personaWith({"intro"}, "2"));
  EXPECT_EQ(restarted.stateStack, QStringList{"intro"});
  EXPECT_EQ(restarted.personaVersion, "2");
  EXPECT_EQ(restarted.data, (JsonObject{{"goal", true}}));
}

TEST_F(Sessions, TreatUnreadableStoredOnesAsAbsent) {
  for (const Json& stored : {Json("not json"), Json(R"({"personaKey": "Ostel", "stateStack": [" ", ""]})"),
                             Json(R"({"personaKey": " ", "stateStack": ["plan"]})"), Json(3)}) {
    ASSERT_TRUE(store.settings().setValue("kTaviSession.Ostel", stored));
    EXPECT_EQ(sessions.loadOrCreate("chat", personaWith({"intro"})).stateStack, QStringList{"intro"});
  }
}

TEST(CoachSessions, ReadTheirStoredFormLeniently) {
  const auto session = CoachSession::fromJson(
      R"({"personaKey": " Ostel ", "stateStack": [" a ", 7], "data": [], "sessionType": "", "createdAt": "later"})"_json,
      "2025-03-05T12:00Z"_at);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->personaKey, "Ostel");
  EXPECT_EQ(session->stateStack, (QStringList{"a", "7"}));
  EXPECT_TRUE(session->data.empty());
  EXPECT_EQ(session->sessionType, "stateful");
  EXPECT_EQ(session->createdAt, "2025-03-05T12:00Z"_at);
}

}  // namespace
}  // namespace tavi
