#include "app/account/pulse/pulse_api.h"

#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct Pulse : testing::Test, AccountRig {
  PulseApi& pulse = account->pulse;
};

TEST_F(Pulse, OffersTheFirstSoundModuleOfTheDueWave) {
  const CapturedLog log;
  backend.answerOnce("GET /api/pulse/due", R"({"due": false, "instrument": "who"})"_json);
  EXPECT_FALSE(waitFor(checkDueWave(pulse)));
  EXPECT_EQ(backend.count("GET /api/pulse/modules"), 0);

  backend.answer("GET /api/pulse/due", R"({"due": true, "instrument": "who"})"_json);
  EXPECT_FALSE(waitFor(checkDueWave(pulse)));
  EXPECT_TRUE(log.contains("checkDueWave failed: "));

  const auto module = [](const char* key, const char* prompt, const Json& items) {
    return JsonObject{{"key", key},
                      {"name", "Name"},
                      {"prompt", prompt},
                      {"items", items},
                      {"responseOptions", R"([{"label": "Never", "value": 0}, {}])"_json}};
  };
  const Json items = R"([{"id": 1, "text": "Rested?"}])"_json;
  const JsonArray modules{module("other", "Other", items),
                          module("who", "Spoiled", R"([{"id": 1, "text": "Rested?"}, {"id": 2}])"_json),
                          module("who", "First", items), module("who", "Second", items)};
  backend.answer("GET /api/pulse/modules", JsonObject{{"modules", modules}});
  EXPECT_EQ(waitFor(checkDueWave(pulse)).value().module.prompt, "First");
}

TEST_F(Pulse, RunsASessionUnderItsEncodedId) {
  backend.answer("POST /api/pulse/sessions", R"({"sessionId": "a/b", "instrument": "who"})"_json);
  backend.answer("POST /api/pulse/sessions/a%2Fb/answers", R"({"answered": 4.7})"_json);
  backend.answer("POST /api/pulse/sessions/a%2Fb/complete", {});

  const QString id = (*waitFor(pulse.startSession())).value().sessionId;
  EXPECT_EQ(*waitFor(pulse.answer(id, 7, 2)), 4);
  EXPECT_EQ(backend.last("POST /api/pulse/sessions/a%2Fb/answers").json(), R"({"itemId": 7, "value": 2})"_json);
  EXPECT_TRUE(waitFor(pulse.complete(id)));
}

}  // namespace
}  // namespace tavi
