#include <netinet/in.h>
#include <sys/socket.h>

#include <QUrl>

#include <atomic>
#include <thread>

#include "app/mcp/testing/mcp_rig.h"
#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using enum McpAccessOutcome;

constexpr char kPing[] = R"({"jsonrpc":"2.0","id":9007199254740993,"method":"ping"})";

// Posts from another thread on a connection of its own, as an agent does: the status and the body, or 0 and nothing.
std::pair<int, QByteArray> postFromAfar(const QUrl& endpoint, const QString& token, const QByteArray& body) {
  const FileDescriptor socket(::socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in address{
      .sin_family = AF_INET, .sin_port = htons(std::uint16_t(endpoint.port())), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
  const QByteArray request = fmt("POST {} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nAuthorization: Bearer {}\r\n"
                                 "Content-Type: application/json\r\nContent-Length: {}\r\nConnection: close\r\n\r\n",
                                 endpoint.path(), endpoint.port(), token, body.size())
                                 .toUtf8() +
                             body;
  if (::send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL) != request.size()) return {};
  QByteArray answer;
  char buffer[4096];
  for (ssize_t got; (got = ::recv(socket.get(), buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, got);
  const qsizetype bodyStart = answer.indexOf("\r\n\r\n");
  if (!answer.startsWith("HTTP/1.1 ") || bodyStart < 0) return {};
  return {answer.mid(9, 3).toInt(), answer.mid(bodyStart + 4)};
}

struct Endpoint : testing::Test {
  QString connectionFile() { return rig.app.home.path(".korvia/mcp.json"); }
  std::vector<McpAccessOutcome> outcomes() { return mapped(rig.connections->recentAccess(), &McpAccessRow::outcome); }

  McpRig rig;
};

TEST_F(Endpoint, TurnsAwayStrangersBeforeLookingAtTheToken) {
  const std::pair<HttpHeaders, int> cases[] = {{{{"origin", "http://localhost:5173"}}, 200},
                                               {{{"origin", "http://localhost.evil.com"}}, 403},
                                               {{{"origin", "http://localhost@evil.com"}}, 403},
                                               {{{"origin", "null"}}, 403},
                                               {{{"host", "[::1]:8787"}}, 200},
                                               {{{"host", "evil.com:8787"}}, 403},
                                               {{{"authorization", "bearer  " + rig.agent.token}}, 200},
                                               {{{"content-type", "application/json; charset=utf-8"}}, 200},
                                               // What a form on a web page can send without asking first.
                                               {{{"content-type", "application/x-www-form-urlencoded"}}, 415},
                                               {{{"content-type", "text/plain"}}, 415}};
  for (const auto& [headers, status] : cases)
    EXPECT_EQ(rig.post(kPing, headers).status, status) << headers.begin()->second;

  const QString url = *rig.connections->endpoint();
  EXPECT_EQ(waitFor(rig.http.send({.url = url + "/x"}))->status, 404);
  const HttpResponse get = *waitFor(rig.http.send({.url = url}));
  EXPECT_EQ(std::pair(get.status, get.headers.value("allow")), std::pair(405, std::optional<QString>("POST")));
  EXPECT_TRUE(outcomes().empty());
}

TEST_F(Endpoint, LogsAnUnpairedCallerWithoutItsToken) {
  const HttpResponse wrong =
      rig.post(kPing, {{"authorization", "Bearer " + rig.agent.token.chopped(1)}, {"user-agent", QString(300, u'a')}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.headers.value("www-authenticate"), R"(Bearer realm="korvia-tavi")");
  EXPECT_EQ(rig.connections->recentAccess().at(0),
            (McpAccessRow{"", "Unpaired caller", "", "", unauthorized, rig.app.clock.now(), QString(160, u'a'), true}));
  EXPECT_EQ(*Json::parse(rig.post(kPing, {{"authorization", "Bearer"}}).body),
            (JsonObject{{"error", "Pair this agent in Tavi › Connections to get a token."}}));
  EXPECT_FALSE(rig.connections->recentAccess().at(0).presentedToken);
}

TEST_F(Endpoint, SpeaksJsonRpc) {
  EXPECT_EQ(rig.post(kPing, {{"transfer-encoding", "chunked"}}).body,
            R"({"jsonrpc":"2.0","id":9007199254740993,"result":{}})");
  EXPECT_EQ(rig.request("initialize")["result"]["protocolVersion"], "2025-06-18");
  for (const char* notification : {R"({"method":"notifications/initialized"})", R"({"id":null,"method":"novel"})"})
    EXPECT_EQ(rig.post(notification).status, 202);

  const std::tuple<const char*, int, const char*> faults[] = {
      {"{\"a\":\"\xff\"}", -32700, "Invalid JSON."},
      {"[{}]", -32600, "Expected a single JSON-RPC object."},
      {R"({"id":18446744073709551616,"method":"ping"})", -32600,
       "Expected integers within 64 bits. Send a larger id as a string."},
      {R"({"method":1})", -32600, "Missing method."},
      {R"({"id":1,"method":"novel"})", -32601, "Unknown method: novel"},
      {R"({"method":"tools/call"})", -32602, "Expected params object."},
      {R"({"method":"tools/call","params":{"name":1}})", -32602, "Expected params.name."},
      {R"({"method":"tools/call","params":{"name":"a\t\u0001b"}})", -32601, "Unknown tool: a\t\1b"}};
  for (const auto& [body, code, message] : faults)
    EXPECT_EQ((*Json::parse(rig.post(body).body))["error"], (JsonObject{{"code", code}, {"message", message}}));
  // A number too large anywhere else is named, in the answer to the request's own id.
  EXPECT_EQ(*Json::parse(rig.post(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_plans",)"
                                  R"("arguments":{"limit":1000000000000000000000000000000}}})")
                             .body),
            R"({"jsonrpc": "2.0", "id": 3, "error": {"code": -32602,
                "message": "Expected integers within 64 bits: params.arguments.limit is larger."}})"_json);
  EXPECT_EQ(outcomes(), std::vector(3, rejected));
  EXPECT_EQ(rig.connections->recentAccess().at(0).tool, "a b");
  EXPECT_EQ(rig.post(QByteArray(2 << 20, ' ')).status, 413);
}

// However deep a request nests, it is refused as what it is, and the endpoint serves on.
TEST_F(Endpoint, RefusesNestingBeyondReason) {
  const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
  for (const QByteArray& body : {deep, R"({"jsonrpc":"2.0","id":1,"method":"ping","params":)" + deep + '}'})
    EXPECT_EQ((*Json::parse(rig.post(body).body))["error"]["code"], -32700);
  EXPECT_EQ(rig.post(kPing).status, 200);
}

// Many agents at once, each request on a connection of its own: every one is answered, every call is logged, and what
// the endpoint holds in memory of them stays as it was.
TEST_F(Endpoint, ManyAgentsAtOnceAreEachAnsweredAndLogged) {
  constexpr int kAgents = 24;
  constexpr int kRequestsEach = 24;
  constexpr char kCall[] = R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_plans"}})";
  const QUrl endpoint(*rig.connections->endpoint());
  std::atomic<int> answered = 0;
  std::atomic<int> done = 0;
  std::vector<std::jthread> agents;
  for (int agent = 0; agent < kAgents; ++agent) {
    agents.emplace_back([&] {
      for (int request = 0; request < kRequestsEach; ++request) {
        const auto [status, body] = postFromAfar(endpoint, rig.agent.token, request % 2 ? kPing : kCall);
        answered += status == 200 && body.contains(R"("result":)");
      }
      ++done;
    });
  }
  ASSERT_TRUE(waitUntil([&] { return done == kAgents; }));
  EXPECT_EQ(answered, kAgents * kRequestsEach);
  EXPECT_EQ(selectColumn(rig.app.store.store().db(), "SELECT count(*) FROM access_log WHERE outcome = 'served'"),
            QStringList{QString::number(kAgents * kRequestsEach / 2)});
  EXPECT_EQ(outcomes().size(), McpAccessLog::kRowsInMemory) << "only the newest of the record stays in memory";
}

TEST_F(Endpoint, AnAgentSeesAndReadsOnlyWhatItWasGranted) {
  EXPECT_EQ(rig.request("tools/list")["result"]["tools"].items().size(), 19);
  ASSERT_TRUE(rig.connections->updateScopes(rig.agent.id, {McpScope::demand}));
  EXPECT_EQ(rig.request("tools/list")["result"]["tools"].items().size(), 6);
  for (const McpTool& tool : mcpToolCatalogue()) rig.call(tool.name, JsonObject{{"trigger", "progress_stalled"}});
  EXPECT_EQ(
      rig.call("get_plans"),
      R"(Not granted. Reading this needs "Plans & moves" (plans:read), which the user has not given this agent. They can change that in Tavi › Connections.)");

  rig.restart();
  const auto count = [&](McpAccessOutcome outcome) { return std::ranges::count(outcomes(), outcome); };
  EXPECT_EQ(std::tuple(count(denied), count(failed), count(served)), std::tuple(14, 5, 1));
  EXPECT_EQ(rig.connections->connections().at(0).lastActiveAt, rig.app.clock.now());
}

TEST_F(Endpoint, ServesNothingThatItCannotLog) {
  ASSERT_FALSE(rig.call("get_plans").isString());
  ASSERT_FALSE(rig.call("search_journal", JsonObject{{"query", "deploy"}}).isString());
  rig.app.breakJournal();
  EXPECT_EQ(rig.call("get_plans"), "That read failed on the user's Mac.");
  // A search's row is written before it reads.
  EXPECT_EQ(rig.call("search_journal", JsonObject{{"query", "deploy"}}), "That read failed on the user's Mac.");
  EXPECT_EQ(outcomes(), (std::vector{failed, failed, served, served}));
  rig.restart();
  EXPECT_EQ(outcomes(), (std::vector{served, served}));
}

TEST_F(Endpoint, ARevokedTokenIsDeadAtOnceAndItsReadsAreForgotten) {
  rig.call("get_plans");
  ASSERT_TRUE(rig.connections->revoke(rig.connections->connections().at(0).id));
  EXPECT_EQ(rig.post(kPing).status, 401);
  rig.restart();
  EXPECT_EQ(outcomes(), std::vector{unauthorized});
  EXPECT_EQ(rig.connections->status(), McpServerStatus::ready);
  EXPECT_FALSE(readFile(connectionFile())->contains(rig.agent.token.toUtf8()));
}

TEST_F(Endpoint, AChangeThatCannotBeStoredIsReported) {
  const CapturedLog log;
  rig.app.breakSettingsFile();
  EXPECT_FALSE(rig.connections->updateScopes(rig.agent.id, {}));
  EXPECT_FALSE(rig.connections->revoke(rig.agent.id));
  EXPECT_FALSE(rig.connections->revoke(rig.agent.id));
  EXPECT_EQ(rig.post(kPing).status, 401);
}

TEST_F(Endpoint, TakesTheNextPortAndSaysSoInAPrivateFile) {
  const int port = rig.app.store.settings().valueOf("mcp_local_port").require<int>();
  rig.connections.reset();
  EXPECT_EQ((*readJsonFile(connectionFile()))["endpoint"].type(), Json::Type::null);
  ASSERT_TRUE(setFileMode(connectionFile(), 0644));
  ASSERT_TRUE(setFileMode(parentFolder(connectionFile()), 0755));

  std::vector<Result<std::unique_ptr<HttpServer>>> squatters;
  squatters.push_back(HttpServer::listen(port, {}));
  rig.restart();
  const int next = rig.app.store.settings().valueOf("mcp_local_port").require<int>();
  EXPECT_GT(next, port);
  EXPECT_EQ((*readJsonFile(connectionFile()))["endpoint"], fmt("http://127.0.0.1:{}/mcp", next));
  EXPECT_EQ(fileStatus(connectionFile())->mode, 0600);
  EXPECT_EQ(fileStatus(parentFolder(connectionFile()))->mode, 0700);

  rig.connections.reset();
  for (int step = 0; step < McpLocalServer::kPortsTried; ++step)
    squatters.push_back(HttpServer::listen(next + step, {}));
  rig.restart();
  EXPECT_EQ(rig.connections->status(), McpServerStatus::unavailable);
  EXPECT_EQ(rig.connections->failure(),
            fmt("Could not open a local port in {}–{}. Another copy of Tavi may already be running.", next, next + 11));
}

TEST_F(Endpoint, SkipsOnlyTheStoredGrantsThatAreMalformed) {
  rig.app.store.settings().setValue("mcp_local_agent_grants", R"([7, {"id": "a", "grantedAt": "2025-01-01"},
      {"id": "b", "token": "t", "grantedAt": "2025-01-01", "displayName": 1},
      {"id": "c", "token": "t", "grantedAt": "2025-01-01", "clientId": "windsurf", "scopes": ["plans:read", 1, "x", "demand:read"]}])"_json);
  rig.restart();
  EXPECT_EQ(
      (*readJsonFile(connectionFile()))["connections"],
      R"([{"id": "c", "client": "windsurf", "displayName": "Agent", "token": "t", "scopes": ["plans:read", "demand:read"]}])"_json);
}

}  // namespace
}  // namespace tavi
