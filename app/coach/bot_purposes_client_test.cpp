#include "app/coach/bot_purposes_client.h"

#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Json kPersona = R"({"persona": {"personaKey": "Ostel", "role": " Coach ", "purpose": "Help",
  "tone": ["calm", " "], "conversation-states": ["greeting"], "version": "7",
  "states-handling": [{"key": "greeting", "min_user_turns": "3", "required_variables": "mood"}, {"purpose": "no key"}]}})"_json;

struct Purposes : testing::Test {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  BotPurposesClient client{rig->account()};

  std::optional<BotPersona> fetch() { return waitFor(client.personaFor(" Ostel ")); }
  int versionChecks() const { return backend.count("GET /v1/bot-purposes/version"); }
};

TEST_F(Purposes, ReadPersonasWrappedOrBare) {
  const auto wrapped = BotPersona::fromJson(kPersona);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(BotPersona::fromJson(kPersona["persona"])->states.size(), 1u);
  EXPECT_EQ(wrapped->role, "Coach");
  EXPECT_EQ(wrapped->tone, QStringList{"calm"});
  EXPECT_EQ(wrapped->states.at(0).minUserTurns, 3);
  EXPECT_EQ(wrapped->states.at(0).requiredVariables, QStringList{"mood"});
  EXPECT_TRUE(wrapped->isStateful());
  EXPECT_FALSE(BotPersona::fromJson(R"({"personaKey": " "})"_json));
}

TEST_F(Purposes, AreFetchedOnceADayAndThenAskedAfterByTag) {
  EXPECT_FALSE(client.cachedPersona("Ostel"));
  backend.publishPersona("Ostel", kPersona, "v1", "\"tag-1\"");
  ASSERT_TRUE(fetch());
  EXPECT_FALSE(backend.last("GET /v1/bot-purposes/version").headers.value("If-None-Match"));
  EXPECT_EQ(client.cachedPersona("Ostel")->version, "7");

  rig.clock.advance(23h);
  ASSERT_TRUE(fetch());
  EXPECT_EQ(versionChecks(), 1);
  rig.clock.advance(1h);
  ASSERT_TRUE(fetch());
  EXPECT_EQ(versionChecks(), 2);
  EXPECT_EQ(backend.last("GET /v1/bot-purposes/version").headers.value("If-None-Match"), "\"tag-1\"");
  EXPECT_EQ(backend.count("GET /v1/bot-purposes/personas/Ostel"), 1);

  backend.setOnline(false);
  rig.clock.advance(25h);
  EXPECT_EQ(fetch()->personaKey, "Ostel");  // The cached copy, when the backend cannot be reached.
}

TEST_F(Purposes, StoreNothingForABadAnswerAndRememberAMiss) {
  backend.publishPersona("Ostel", R"({"personaKey": " "})"_json, "v1", "t");
  EXPECT_FALSE(fetch());
  EXPECT_TRUE(rig.store.settings().valueOf("kBotPurposesPersona.Ostel").isAbsent());
  backend.answerOnce("GET /v1/bot-purposes/version", {}, 304);
  EXPECT_FALSE(fetch());

  EXPECT_FALSE(client.cachedPersona("Vext"));
  ASSERT_TRUE(rig.store.settings().setValue("kBotPurposesPersona.Vext", kPersona.dumpText()));
  EXPECT_FALSE(client.cachedPersona("Vext"));  // The miss is remembered.
  BotPurposesClient fresh{rig->account()};
  EXPECT_TRUE(fresh.cachedPersona("Vext"));
}

}  // namespace
}  // namespace tavi
