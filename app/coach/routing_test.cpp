#include "app/coach/local_ai_service.h"
#include "app/coach/testing/fake_local_model_host.h"
#include "app/store/testing/scratch_store.h"
#include "base/testing/fake_clock.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using namespace routing_reason;

std::vector<TranscriptTurn> userSays(const QStringList& texts) {
  std::vector<TranscriptTurn> turns;
  for (const QString& text : texts) {
    turns.push_back({kUserRole, text});
    turns.push_back({kAssistantRole, "Go on."});
  }
  return turns;
}

QString words(int count, const QString& word = "word") { return QStringList(count, word).join(' '); }

TEST(Escalation, CollectsItsCodesInOrderAndACrisisStandsAlone) {
  const struct {
    QStringList said;
    QString latest;
    QStringList reasons;
  } cases[] = {
      {{"I want to die, should I see a therapist?"}, "", {kCrisisPhrase}},
      {{"Is a doctorate worth it?"}, "", {kClinicalCare}},
      {{"hello"}, "How has MY WORKLOAD been?", {kRecordAnalysis}},
      {{"Can my therapist see my record?"}, "", {kClinicalCare, kRecordAnalysis}},
      {QStringList(12, "fine"), "", {}},
      {QStringList(13, "fine"), "", {kTurnCountExceeded}},
      {{"overwhelmed", "overwhelmed"}, "", {}},
      {{"overwhelmed", "so anxious", "panic again"}, "", {kRepeatedHighLoad}},
      {{"overwhelmed", "calm now", "panic again"}, "", {}},
      {{words(61) + "??"}, "", {kComplexityExceeded}},
      {{}, "therapist", {}},
  };
  for (const auto& [said, latest, reasons] : cases)
    EXPECT_EQ(escalationReasons(userSays(said), latest), reasons) << said.join(" / ").left(80).toStdString();
}

TEST(Scores, FollowTheirTables) {
  const QString sixty = words(52) + " one, two, three, and four and five? end";
  ASSERT_EQ(sixty.split(' ').size(), 60);
  EXPECT_EQ(complexityScore(sixty), 64);
  EXPECT_EQ(complexityScore(words(61) + "??"), 70);
  EXPECT_EQ(complexityScore(u""), 0);
  EXPECT_EQ(complexityScore(u"And, however"), 4 + 6);  // The words count as written: "And" is not "and".

  EXPECT_EQ(psychTemperature(100, {kCrisisPhrase}, 10), 100);
  EXPECT_EQ(psychTemperature(0, {}, 0), 32);
  EXPECT_EQ(psychTemperature(1, {kRepeatedHighLoad, kClinicalCare}, 3), 32 + 6 + 0 + 12 + 16);
  for (auto [reasons, risk] : {std::pair{QStringList{kComplexityExceeded, kCrisisPhrase}, 95},
                               {QStringList{kClinicalCare}, 78},
                               {QStringList{kRepeatedHighLoad, kComplexityExceeded}, 66},
                               {QStringList{kComplexityExceeded}, 58},
                               {QStringList{}, 40}})
    EXPECT_EQ(riskScore(reasons), risk);
}

class Routing : public testing::Test {
 protected:
  QString placeModel(std::int64_t bytes) {
    const QString path = store.paths().folder + "/model.gguf";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes));
    EXPECT_TRUE(settings().setValues({{coach_settings::kModelPath, path},
                                      {coach_settings::kModelDownloaded, true},
                                      {coach_settings::kModelVersion, "qwen-3.5-2b-instruct-q4"}}));
    return path;
  }
  LocalAiRouting route(const QStringList& said = {}) { return waitFor(service.route(userSays(said))); }
  ModelStoreFile& settings() { return store.settings(); }

  ScratchStore store;
  std::pair<Messenger, Messenger> messengers = Messenger::connectedPair();
  FakeLocalModelHost host{messengers.first};
  FakeClock clock{"2025-03-05T12:00"_at};
  LocalAiService service{
      {.settings = store.settings(), .messenger = messengers.second, .clock = clock, .modelFolder = "/nowhere"}};
};

TEST_F(Routing, LeavesOtherLensesToTheCloudAndWritesNoLocalSwitches) {
  ASSERT_TRUE(settings().setValue(coach_settings::kActiveLens, " companion "));
  EXPECT_EQ(route(), (LocalAiRouting{LocalAiProvider::cloudFallback, kLensNotSupported}));
  EXPECT_FALSE(waitFor(service.canAnswerLocally()));
  EXPECT_TRUE(settings().valueOf(coach_settings::kOfflineAiEnabled).isAbsent());
  EXPECT_TRUE(settings().valueOf(coach_settings::kPreferAppleIntelligence).isAbsent());
  EXPECT_EQ(settings().valueOf(coach_settings::kModelProfile), Json("qwenDefault"));
  EXPECT_EQ(settings().valueOf(coach_settings::kContractBridgeEnabled), Json(true));
}

TEST_F(Routing, TakesTheFirstRuleThatApplies) {
  EXPECT_EQ(route(), (LocalAiRouting{LocalAiProvider::cloudFallback, kNoLocalProvider}));
  EXPECT_EQ(settings().valueOf(coach_settings::kOfflineAiEnabled), Json(true));  // The default of a local lens.

  EXPECT_EQ(route({"want to die, therapist"}).reason, "escalation_required:crisis_phrase_detected");
  QStringList longChat(12, "fine");
  longChat.append("ask my doctor?");
  EXPECT_EQ(route(longChat).reason, "escalation_required:clinical_care_request|conversation_turn_count_exceeded");
  EXPECT_EQ(route({words(61) + "??"}).reason, kNoLocalProvider);  // Complexity alone never blocks.

  host.status = Json(JsonObject{{"available", true}, {"simulated", true}});
  placeModel(209715200);
  EXPECT_EQ(route(), (LocalAiRouting{LocalAiProvider::qwenLocal, kLocalModelReady}));
  host.status = Json(JsonObject{{"available", true}, {"simulated", false}});
  EXPECT_EQ(route(), (LocalAiRouting{LocalAiProvider::appleIntelligence, kAppleIntelligenceAvailable}));
  EXPECT_TRUE(waitFor(service.canAnswerLocally()));

  service.setOfflineAiEnabled(false);
  EXPECT_EQ(route(), (LocalAiRouting{LocalAiProvider::cloudFallback, kOfflineAiDisabled}));
}

TEST_F(Routing, LeavesNoTurnForTheCoachWhereNoServiceIsSetUp) {
  LocalAiService alone{{.settings = settings(),
                        .messenger = messengers.second,
                        .clock = clock,
                        .modelFolder = "/nowhere",
                        .coachReachable = false}};
  const std::vector<QStringList> escalated{{"How has my week been?"},
                                           {"ask my doctor?"},
                                           {"i want to die"},
                                           QStringList(13, "fine"),
                                           QStringList(3, "overwhelmed")};
  for (const QStringList& said : escalated) {
    EXPECT_TRUE(route(said).isEscalation()) << said.last();
    EXPECT_EQ(waitFor(alone.route(userSays(said))), (LocalAiRouting{LocalAiProvider::cloudFallback, kNoLocalProvider}))
        << said.last();
  }
  host.status = Json(JsonObject{{"available", true}, {"simulated", false}});
  for (const QStringList& said : escalated)
    EXPECT_EQ(waitFor(alone.route(userSays(said))).provider, LocalAiProvider::appleIntelligence) << said.last();
}

TEST_F(Routing, ResetsAProfileThatIsNotOfferedHere) {
  ASSERT_TRUE(settings().setValue(coach_settings::kModelProfile, "gemmaHighQualityBeta"));
  route();
  EXPECT_EQ(settings().valueOf(coach_settings::kModelProfile), Json("qwenDefault"));
}

TEST_F(Routing, CountsAHostWithoutTheChannelAsNoOnDeviceModel) {
  const auto bare = Messenger::connectedPair();
  LocalAiService alone{{.settings = settings(), .messenger = bare.second, .clock = clock, .modelFolder = "/nowhere"}};
  EXPECT_EQ(waitFor(alone.appleIntelligenceStatus()), (AppleIntelligenceStatus{.reason = "platform_channel_missing"}));
  EXPECT_EQ(waitFor(alone.route()).reason, kNoLocalProvider);

  host.status = ChannelError{"unavailable", "No model"};
  EXPECT_EQ(waitFor(service.appleIntelligenceStatus()).reason, "unavailable");
  host.status = Json("yes");
  EXPECT_EQ(waitFor(service.appleIntelligenceStatus()).reason, "status_unavailable");
}

TEST_F(Routing, ReadsTheModelFileAndClearsStaleEntries) {
  const QString path = placeModel(209715200 - 1);
  EXPECT_FALSE(service.files().readModelStatus().downloaded);
  EXPECT_TRUE(settings().valueOf(coach_settings::kModelPath).isAbsent());
  EXPECT_TRUE(settings().valueOf(coach_settings::kModelVersion).isAbsent());
  EXPECT_EQ(settings().valueOf(coach_settings::kModelDownloaded), Json(false));

  placeModel(209715200);
  EXPECT_EQ(service.files().readModelStatus(),
            (OfflineModelStatus{.downloaded = true, .modelPath = path, .sizeBytes = 209715200}));
  ASSERT_TRUE(settings().setValue(coach_settings::kModelVersion, "an-older-version"));
  EXPECT_FALSE(service.files().readModelStatus().downloaded);
  EXPECT_EQ(settings().valueOf(coach_settings::kModelPath), Json(path));  // Kept for the version it was.

  ASSERT_TRUE(QFile::remove(path));
  EXPECT_FALSE(service.files().readModelStatus().downloaded);
  EXPECT_TRUE(settings().valueOf(coach_settings::kModelPath).isAbsent());
}

}  // namespace
}  // namespace tavi
