#include <signal.h>

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "app/import/testing/agent_home.h"
#include "app/live/testing/live_rig.h"
#include "app/mcp/grants/mcp_agent_grant.h"
#include "base/http_client.h"
#include "base/http_server.h"
#include "base/lists.h"
#include "base/testing/testing.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/sdk_client.h"

namespace tavi {
namespace {

using testing::SizeIs;
using testing::UnorderedElementsAre;

constexpr char kEverything[] = "token-for-every-scope";
constexpr char kDemandOnly[] = "token-for-demand";

// The real program, with two agents paired.
class Agents : public testing::Test {
 protected:
  void start(const JsonObject& settings = {}) {
    const DateTime now = systemClock().now();
    const McpAgentGrant everything{
        "conn_00000001", "codex", "Codex", kEverything, mapped(kMcpScopes, &McpScopeRow::value), now - 1h};
    const McpAgentGrant demandOnly{"conn_00000002", "cursor", "Cursor", kDemandOnly, {McpScope::demand}, now};
    const JsonObject grants{{"mcp_local_agent_grants", JsonArray{everything.toJson(), demandOnly.toJson()}}};
    writeProgramSettings(settingsOfAReturningUser().merge(grants).merge(settings));
    ASSERT_TRUE(program.emplace().waitUntilUp());
  }

  // One call of each tool, with the arguments that some of them require.
  static JsonObject callsOf(const QStringList& tools) {
    const JsonObject arguments =
        R"({"range": {"from": "2020-01-01"}, "query": "deploy", "trigger": "progress_stalled"})"_json.members();
    JsonObject calls;
    for (const QString& tool : tools) calls.set(tool, arguments);
    return calls;
  }

  HttpResponse ping(const HttpHeaders& more, std::optional<Duration> timeout = {}) {
    HttpHeaders headers = more;
    headers.set("authorization", QString("Bearer ") + kEverything);
    if (!headers.value("content-type")) headers.set("content-type", "application/json");
    const auto answer = waitFor(http.send({"POST", programEndpoint(), headers,
                                           R"({"jsonrpc":"2.0","id":9007199254740993,"method":"ping"})", 8s, timeout}));
    return answer ? *answer : HttpResponse{.status = 0};
  }

  Json awayState() const { return readJsonFile(home.path(".korvia/away_state.json")).valueOr({}); }

  const ScratchHome home;
  HttpClient http;
  std::optional<RunningProgram> program;
};

TEST_F(Agents, TheOfficialClientCallsEveryToolThatItWasGrantedUntilItIsRevoked) {
  writeSampleHistories(systemClock().today().plusDays(-1));
  ASSERT_NO_FATAL_FAILURE(start());
  for (const char* control : {"Check in", "5 of 5: How did the last work block feel?", "Held", "Capture"})
    ASSERT_TRUE(program->press(control));
  ASSERT_TRUE(program->waitFor("Rated 5/5"));
  ASSERT_TRUE(program->press("Connections") && program->waitFor("Read it again"));

  const SdkVisit listing = visitWithSdkClient(kEverything);
  ASSERT_THAT(listing.tools, SizeIs(19)) << listing.error;
  const SdkVisit full = visitWithSdkClient(kEverything, callsOf(listing.tools));
  ASSERT_THAT(full.results, SizeIs(19)) << full.error;
  QStringList refused;
  for (const auto& [tool, result] : full.results) {
    if (result.isError) refused << tool;
    EXPECT_TRUE(result.isError || !result.json().isNull()) << tool << ": " << result.text;
  }
  // These read from the account, and there is none.
  EXPECT_THAT(refused, UnorderedElementsAre("get_demand_summary", "get_work_demand_context", "get_health_summary"));
  EXPECT_THAT(full.results.at("get_recent_checkins").json().items(), SizeIs(1));
  EXPECT_THAT(full.results.at("get_work_sessions").json()["sessions"].items(), SizeIs(20));

  const SdkVisit narrow = visitWithSdkClient(kDemandOnly, callsOf(listing.tools));
  EXPECT_THAT(narrow.tools, SizeIs(6)) << narrow.error;
  for (const QString& tool : listing.tools) {
    const SdkToolResult& result = narrow.results.at(tool);
    EXPECT_NE(result.isError && result.text.startsWith("Not granted."), narrow.tools.contains(tool)) << tool;
  }
  EXPECT_EQ(narrow.results.at("get_plans").text,
            "Not granted. Reading this needs \"Plans & moves\" (plans:read), which the user has not given this agent. "
            "They can change that in Tavi › Connections.");

  ASSERT_TRUE(program->press("Agent access") && program->press("Show all 38") && program->waitFor("Show fewer"));
  const QStringList shown = program->names();
  for (const QString& tool : listing.tools) EXPECT_EQ(shown.count(tool), 2) << tool;

  ASSERT_TRUE(program->press("Revoke") && program->press("Revoke access"));
  ASSERT_TRUE(program->waitFor("Running. Codex can read Tavi."));
  EXPECT_EQ(visitWithSdkClient(kDemandOnly).code, 401);
  EXPECT_EQ(visitWithSdkClient(kEverything).error, "");
  EXPECT_EQ(program->endWith(SIGTERM), 0);
}

TEST_F(Agents, TheEndpointMovesOffATakenPortAndKeepsOutOtherOrigins) {
  const auto squatter = HttpServer::listen(0, [](HttpServerRequest) { return readyTask(HttpResponse{}); });
  const int taken = (*squatter)->port();
  ASSERT_NO_FATAL_FAILURE(start({{"mcp_local_port", taken}}));
  // Another program may hold the very next port.
  EXPECT_THAT(QUrl(programEndpoint()).port() - taken, testing::AllOf(testing::Ge(1), testing::Le(9)));

  EXPECT_EQ(ping({{"origin", "http://localhost.evil.com"}}).status, 403);
  EXPECT_EQ(ping({{"transfer-encoding", "chunked"}}).body, R"({"jsonrpc":"2.0","id":9007199254740993,"result":{}})");
}

// Any local account can open connections and send their heads a line at a time, with no token.
TEST_F(Agents, SlowHeadsLeaveAPairedAgentItsAnswers) {
  constexpr int kSlowConnections = 200;
  constexpr int kPings = 20;
  ASSERT_NO_FATAL_FAILURE(start());
  const int port = QUrl(programEndpoint()).port();
  std::vector<std::unique_ptr<QTcpSocket>> slow;
  for (int index = 0; index < kSlowConnections; ++index) {
    slow.push_back(std::make_unique<QTcpSocket>());
    slow.back()->connectToHost(QHostAddress::LocalHost, quint16(port));
    slow.back()->write("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  QTimer drip;
  drip.callOnTimeout([&] {
    for (const auto& socket : slow)
      if (socket->state() == QTcpSocket::ConnectedState) socket->write("X-Slow: 1\r\n");
  });
  drip.start(500ms);
  ASSERT_TRUE(waitUntil(
      [&] { return std::ranges::all_of(slow, [](const auto& socket) { return socket->bytesToWrite() == 0; }); }));

  std::int64_t slowest = 0;
  for (int count = 0; count < kPings; ++count) {
    QElapsedTimer took;
    took.start();
    ASSERT_EQ(ping({}, 5s).status, 200) << "ping " << count;
    slowest = std::max<std::int64_t>(slowest, took.elapsed());
  }
  RecordProperty("slowest_ping_ms", int(slowest));
  EXPECT_EQ(program->endWith(SIGTERM), 0);
}

TEST_F(Agents, ANewProjectsTranscriptAndAHookLineReachTheLiveReading) {
  ASSERT_TRUE(createFolder(home.path(".claude/projects")));
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(waitUntil([&] { return awayState()["y"] == Json(0.0); }));

  writeClaudeFile("-new-project/abc.jsonl", jsonLines({R"({"type": "user", "message": {"content": "go"}})"_json}));
  // Well short of the watcher's periodic scan, so that only the folder watch can have found it.
  EXPECT_TRUE(waitUntil([&] { return awayState()["y"].as<double>() > 0.0; }, 15s));

  sendToLiveSocket(home.path(".korvia/live.sock"), R"({"event": "awaiting", "tool": "claude_code", "session": "s"})");
  EXPECT_TRUE(waitUntil([&] { return awayState()["awaiting"] == Json(1); }));
}

}  // namespace
}  // namespace tavi
