#include "app/live/upload/tool_event_uploader.h"

#include "app/account/testing/account_rig.h"
#include "app/live/upload/tool_pairing.h"
#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const QString kBatch = "POST /v1/tool-events/batch";

struct Upload : testing::Test {
  void stage(int count) {
    const ImportEvent event{"codex",
                            "session_summary",
                            "2025-03-03T09:00:00.000Z",
                            "retrospective",
                            "s1",
                            "/src/secret-repo",
                            {},
                            {{"primaryModel", "claude-opus-4"}, {"gitBranch", "refs/heads/secret-branch"}}};
    staging = *ImportStagingStore().stageNow(std::vector(count, event), "run-1");
  }
  ToolEventSendSummary send() {
    ToolEventUploader uploader({server.url() + '/', "tool-1", "tool-token"}, "run-1", clock);
    return waitFor(uploader.send(staging));
  }
  QString journal() { return QString::fromUtf8(*readFile(ImportJournal().importJournalFile())); }

  ScratchHome home;
  FakeClock clock;
  ScriptedServer server;
  ImportStaging staging;
};

TEST_F(Upload, SendsDigestsInPlaceOfNames) {
  const ScopedTimeZone zone("Europe/Berlin");
  stage(1);
  server.answer(kBatch, R"({"accepted": 1})"_json);
  EXPECT_EQ(send(), (ToolEventSendSummary{.sent = 1, .accepted = 1}));

  const SeenRequest request = server.last(kBatch);
  const auto digest = [](const char* text) { return *ProjectHasher().hashPath(text); };
  const JsonObject metadata{{"importKey", staging.importKeys[0]},
                            {"extractionId", "run-1"},
                            {"importSchema", 1},
                            {"host", "codex"},
                            {"primaryModel", "claude-opus-4"},
                            {"modelClass", "anthropic:opus"},
                            {"branchHash", digest("secret-branch")}};
  const Json event = request.json()["events"].items().at(0);
  EXPECT_EQ(event["metadata"], metadata);
  EXPECT_EQ(event["projectHash"], digest("secret-repo"));
  EXPECT_EQ(event["source"], "cli_agent");
  EXPECT_EQ(event["utcOffsetMinutes"], 60);
  EXPECT_FALSE(request.body.contains("secret"));
  EXPECT_EQ(request.headers.value("authorization"), "Bearer tool-token");
  EXPECT_EQ(WorkContextRegistry().contexts().at(*digest("secret-repo")), "secret-repo");
}

TEST_F(Upload, StopsAtAFailureAndResumesThere) {
  stage(450);
  server.answerOnce(kBatch, R"({"accepted": 198, "duplicate": 2})"_json);
  server.answerOnce(kBatch, R"({"error": "not for ada@example.com"})"_json, 403);
  EXPECT_EQ(send(), (ToolEventSendSummary{.sent = 400,
                                          .accepted = 198,
                                          .duplicate = 2,
                                          .httpFailures = 1,
                                          .attributionComplete = false,
                                          .unsent = 250}));
  EXPECT_TRUE(journal().contains(R"("run":"run-1","reason":"unauthorized","offset":200,"batch":200,"status":403)"));
  EXPECT_FALSE(journal().contains("ada@"));

  staging = *waitFor(ImportStagingStore().loadPending());
  server.answerOnce(kBatch, JsonArray());
  EXPECT_EQ(send().unsent, 250);
  server.answer(kBatch, JsonObject());
  EXPECT_EQ(send().sent, 250);
  EXPECT_TRUE(staging.isComplete());
}

TEST_F(Upload, StopsWhenAWholePartLacksConsent) {
  stage(250);
  const JsonArray results(200, R"({"status": "rejected", "reason": "consent_source_not_granted"})"_json);
  server.answer(kBatch, JsonObject{{"rejected", 200}, {"results", results}});
  EXPECT_EQ(send(), (ToolEventSendSummary{.sent = 200,
                                          .rejected = 200,
                                          .rejectionReasons = {{"consent_source_not_granted", 200}},
                                          .stoppedOnConsent = true,
                                          .unsent = 50}));
  EXPECT_EQ(staging.cursor, 200);
}

TEST_F(Upload, FindsATokenOnlyInsideItsFolder) {
  home.write(".korvia/tokens/claude_code_a", " \n");
  home.write(".korvia/tokens/claude_code:a", "second\n");
  home.write(".korvia/tokens/claude_code_b", "\xff");
  home.write(".korvia/salt", "not a token");
  const ToolEventClient client;
  EXPECT_EQ(client.readToken("claude_code:a"), "second");
  EXPECT_EQ(client.readToken("claude_code:b"), std::nullopt);
  EXPECT_EQ(client.readToken("../salt"), std::nullopt);
}

TEST(ToolPairing, TriesTheOlderRouteOnlyWhenTheNewerIsMissingOrBroken) {
  const QString byCode = "POST /v1/tool-pairing-sessions/confirm-by-code";
  AccountRig rig;
  rig.backend.answer(byCode, JsonObject());
  for (const auto& [status, fallsBack] : {std::pair{404, true}, {503, true}, {409, false}}) {
    rig.backend.answer("POST /v1/tool-pairing-sessions/confirm-device-code", JsonObject(), status);
    EXPECT_EQ(waitFor(confirmToolPairingCode(rig.account->apiClient, " AB\tCD\n12 ", "mac")).ok(), fallsBack) << status;
  }
  EXPECT_EQ(rig.backend.last(byCode).json(), R"({"code": "ABCD12", "deviceId": "mac"})"_json);
}

TEST(ToolPairing, ALinksSessionIsOnePathSegment) {
  AccountRig rig;
  rig.backend.answer("POST /v1/tool-pairing-sessions/..%2Fusers%3F/confirm", JsonObject());
  EXPECT_TRUE(waitFor(confirmToolPairingSession(rig.account->apiClient, "../users?", "secret", "mac")));
  EXPECT_FALSE(waitFor(confirmToolPairingSession(rig.account->apiClient, "..", "secret", "mac")));
}

}  // namespace
}  // namespace tavi
