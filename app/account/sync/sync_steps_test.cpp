#include "app/account/sync/mood_history_sync.h"
#include "app/account/sync/sustain_axis_sync.h"
#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct SyncSteps : testing::Test, AccountRig {
  const CapturedLog log;

  std::optional<QString> askedFor(const QString& name) const {
    return queryValue(backend.last("GET /api/Mood/history").query, name);
  }

  SustainSyncRun syncAxes() {
    const SustainAxesSnapshot dark = computeSustainAxes({}, {}, clock.now(), {});
    return waitFor(syncSustainAxes(account->sustainAxes, clock, dark, dark));
  }
};

TEST_F(SyncSteps, AMoodPageMovesOnPastAnUnreadableEntryButOnlyOnceItIsStored) {
  backend.answer("GET /api/Mood/history", R"({"nextCursor": "page-2", "checkins": [
    {"id": 1, "at": "2025-03-03T09:00:00Z", "stressPerception": "calm"},
    {"id": 2, "at": "2025-03-03T10:00:00Z", "stressPerception": "threat"}]})"_json);
  QStringList stored;
  const auto keep = [&](std::span<const CheckIn> checkIns) -> Result<> {
    for (const CheckIn& checkIn : checkIns) stored.append(checkIn.id);
    return {};
  };

  EXPECT_FALSE(waitFor(account->moodHistory.pullPage([](auto) -> Result<> { return Error{"disk full"}; })));
  EXPECT_TRUE(waitFor(account->moodHistory.pullPage(keep)));
  EXPECT_EQ(askedFor("cursor"), std::nullopt);
  EXPECT_EQ(askedFor("fromDate"), "2025-02-03T12:00:00.000");
  EXPECT_EQ(stored, QStringList{"mood-2"});
  EXPECT_TRUE(log.contains("Invalid StressPerception value: calm"));

  EXPECT_TRUE(waitFor(account->moodHistory.pullPage(keep)));
  EXPECT_EQ(askedFor("cursor"), "page-2");
  EXPECT_EQ(askedFor("fromDate"), std::nullopt);
}

// A server may send more than the page size asked for, with no cursor: what it sends past that is kept too, since the
// next pass would only be sent the same page again.
TEST_F(SyncSteps, AMoodPageKeepsEveryCheckInItHoldsBeyondThoseAskedFor) {
  JsonArray checkIns;
  for (int id = 1; id <= 201; ++id)
    checkIns.push_back(JsonObject{{"id", id}, {"at", "2025-03-03T10:00:00Z"}, {"stressPerception", "threat"}});
  backend.answer("GET /api/Mood/history", JsonObject{{"checkins", checkIns}});
  std::size_t stored = 0;
  EXPECT_TRUE(waitFor(account->moodHistory.pullPage([&](std::span<const CheckIn> page) -> Result<> {
    stored += page.size();
    return {};
  })));
  EXPECT_EQ(askedFor("limit"), "200");
  EXPECT_EQ(stored, 201u);
}

TEST_F(SyncSteps, RecoveryIsTakenOnlyFromAnAnswerForTheRollingWindow) {
  const auto answerFor = [&](const char* window) {
    const Json readings =
        R"([{"axisId": "stress", "value": 1}, {"axisId": "autonomy", "value": 1}, {"axisId": "recovery", "value": 0.62}])"_json;
    backend.answer("GET /v1/sustain-axes/current", JsonObject{{"window", window}, {"readings", readings}});
  };
  backend.answer("POST /v1/sustain-axes", {});

  SustainSyncRun run = syncAxes();
  EXPECT_TRUE(run.report.failure.value().startsWith("read: "));
  EXPECT_EQ(recoveryAbsence(true, run.pulled, run.report), SustainWireAbsence::unavailable);

  answerFor("calendar");
  run = syncAxes();
  EXPECT_EQ(run.report.remoteReturned, 2);
  EXPECT_EQ(recoveryAbsence(true, run.pulled, run.report), SustainWireAbsence::windowUnsupported);
  EXPECT_EQ(backend.last("POST /v1/sustain-axes").json()["weekStart"], "2025-03-03T00:00:00.000");

  answerFor("rolling");
  run = syncAxes();
  EXPECT_EQ(
      run.report.logLine(),
      "2025-03-05T12:00:00.000 TaviController._syncSustainAxes ok pushed=workClarity,flowState,cogBalance,autonomy "
      "pushedWithValue=none remoteReturned=2 remoteWithValue=autonomy,recovery filled=recovery account=unresolved");
  EXPECT_EQ(backend.last("POST /v1/sustain-axes").json()["window"], "rolling");

  backend.answerOnce("POST /v1/sustain-axes", {}, 400);
  run = syncAxes();
  EXPECT_TRUE(run.report.failure.value().startsWith("push: "));
  EXPECT_EQ(run.pulled.at(0).value, 0.62);
}

}  // namespace
}  // namespace tavi
