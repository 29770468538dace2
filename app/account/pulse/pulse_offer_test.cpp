#include "app/account/pulse/pulse_offer.h"

#include "app/account/testing/account_rig.h"
#include "base/testing/scratch.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kDue[] = "GET /api/pulse/due";
constexpr char kModules[] = "GET /api/pulse/modules";
constexpr char kStart[] = "POST /api/pulse/sessions";

struct Waves : testing::Test, AccountRig {
  Waves() {
    backend.answer(kDue, R"({"due": true, "waveId": 12, "instrument": "who5"})"_json);
    backend.answer(kModules, R"({"modules": [{"key": "who5", "name": "Wellbeing", "prompt": "Over two weeks",
        "items": [{"id": 1, "text": "Cheerful?"},
                  {"id": 2, "text": "Rested?", "responseOptions": [{"label": "Yes", "value": 2.7}]}],
        "responseOptions": [{"label": "Never", "value": 0}, {"value": 3}, {"label": "Always", "value": 5}]}]})"_json);
    backend.answer(kStart, R"({"sessionId": "s/1", "instrument": "who5"})"_json);
  }

  PulseOffer offer{account->pulse, settings, clock, [this]() -> Task<bool> { co_return linked; }};
  bool linked = true;
  CapturedLog log;
};

TEST_F(Waves, AnUnlinkedAccountIsNeverAskedAndSeesNoOffer) {
  linked = false;
  waitFor(offer.runDueWaveCheck());
  EXPECT_FALSE(offer.offer());
  EXPECT_TRUE(backend.requests(kDue).empty());
}

TEST_F(Waves, RunsTheOfferedWaveToItsEndUnderTheEncodedSession) {
  waitFor(offer.runDueWaveCheck());
  ASSERT_TRUE(offer.offer());
  std::unique_ptr<PulseRun> run = waitFor(offer.start());
  ASSERT_TRUE(run);
  ASSERT_EQ(run->optionsFor().size(), 2u);  // The option without a label is dropped.
  backend.answer("POST /api/pulse/sessions/s%2F1/answers", R"({"answered": 1})"_json);
  backend.answerOnce("POST /api/pulse/sessions/s%2F1/answers", {}, 500);
  EXPECT_FALSE(waitFor(run->answer(run->optionsFor()[1])));
  EXPECT_EQ(run->index(), 0);
  EXPECT_TRUE(log.contains("PulseRun.answer failed: "));
  EXPECT_TRUE(waitFor(run->answer(run->optionsFor()[1])));
  EXPECT_EQ(backend.last("POST /api/pulse/sessions/s%2F1/answers").json(), R"({"itemId": 1, "value": 5})"_json);
  ASSERT_EQ(run->optionsFor().size(), 1u);  // The item's own.
  EXPECT_TRUE(waitFor(run->answer(run->optionsFor()[0])));
  EXPECT_EQ(backend.last("POST /api/pulse/sessions/s%2F1/answers").json()["value"], 2);
  EXPECT_TRUE(run->isFinished());
  EXPECT_FALSE(waitFor(run->answer({"More", 1})));  // Nothing is sent past the last item.
  backend.answer("POST /api/pulse/sessions/s%2F1/complete", {});
  EXPECT_TRUE(waitFor(run->complete()));
}

TEST_F(Waves, SkipPostsToTheSessionAndAStartWithoutASessionChecksAgain) {
  waitFor(offer.runDueWaveCheck());
  std::unique_ptr<PulseRun> run = waitFor(offer.start());
  backend.answer("POST /api/pulse/sessions/s%2F1/skip", {});
  waitFor(run->skip());
  EXPECT_EQ(backend.count("POST /api/pulse/sessions/s%2F1/skip"), 1);

  backend.answer(kStart, R"({"sessionId": null})"_json);
  backend.answer(kDue, R"({"due": "true"})"_json);
  EXPECT_FALSE(waitFor(offer.start()));
  EXPECT_FALSE(offer.offer());
}

TEST_F(Waves, PutOffForTheRestOfTheLocalDayAcrossAClockChange) {
  const ScopedTimeZone london("Europe/London");
  clock.set(DateTime::local(2026, 3, 29, 0, 30));  // The clocks go forward at one.
  waitFor(offer.runDueWaveCheck());
  offer.deferForToday();
  EXPECT_TRUE(offer.isDeferredToday());
  EXPECT_EQ(settings.valueOf(kPulseDeferredOnKey), "2026-03-29");
  clock.set(DateTime::local(2026, 3, 29, 23, 50));
  EXPECT_TRUE(offer.isDeferredToday());
  clock.advance(15min);
  EXPECT_FALSE(offer.isDeferredToday());

  // The day is kept: a later start reads it again.
  clock.set(DateTime::local(2026, 3, 29, 12));
  PulseOffer again{account->pulse, settings, clock, [] { return readyTask(true); }};
  waitFor(again.runDueWaveCheck());
  EXPECT_TRUE(again.isDeferredToday());
}

}  // namespace
}  // namespace tavi
