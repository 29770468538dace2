#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "base/http_client.h"
#include "base/http_server.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::HasSubstr;

class Http : public testing::Test {
 protected:
  std::unique_ptr<HttpServer> serve(HttpServerLimits limits = {}) {
    return *HttpServer::listen(0, [this](HttpServerRequest request) { return handle(std::move(request)); }, limits);
  }

  Task<HttpResponse> handle(HttpServerRequest request) {
    seen.push_back(request);
    if (request.path == "/throw") throw std::runtime_error("broken");
    if (request.path == "/wait") co_await released.future();
    if (const auto to = queryValue(request.query, "to")) co_return HttpResponse{302, {{"Location", *to}}};
    co_return HttpResponse{201, {{"X-Answer", "a: b"}}, request.body};
  }

  std::unique_ptr<QTcpSocket> sendRaw(const QByteArray& bytes) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, server->port());
    socket->write(bytes);
    return socket;
  }

  static std::string readUntilClosed(QTcpSocket& socket) {
    EXPECT_TRUE(waitUntil([&] { return socket.state() == QTcpSocket::UnconnectedState; }));
    return socket.readAll().toStdString();
  }

  HttpResult<HttpResponse> get(const QString& path, HttpHeaders headers = {}) {
    return waitFor(client.send({.url = server->origin() + path, .headers = headers}));
  }

  std::vector<HttpServerRequest> seen;
  Promise<> released;
  std::unique_ptr<HttpServer> server = serve({.bodyBytes = 8 << 20});
  HttpClient client;
};

TEST_F(Http, CarriesARequestAndItsAnswer) {
  const QByteArray body(5 << 20, 'x');
  const auto answer = waitFor(client.send(
      {.method = "PUT", .url = server->origin() + "/a%2Fb?q=1%262", .headers = {{"X-Ask", "yes"}}, .body = body}));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 201);
  EXPECT_EQ(answer->headers.value("x-answer"), "a: b");
  EXPECT_TRUE(answer->body == body);
  EXPECT_EQ(seen[0].method, "PUT");
  EXPECT_EQ(seen[0].path, "/a%2Fb");
  EXPECT_EQ(queryValue(seen[0].query, "q"), "1&2");
  EXPECT_EQ(seen[0].headers.value("x-ask"), "yes");
  EXPECT_TRUE(seen[0].headers.value("user-agent")->startsWith("KorviaTavi/"));
}

TEST_F(Http, ClientTellsItsFailuresApart) {
  using enum HttpFailure::Kind;
  for (const char* url : {"", "/auth/guest", "http://example.test/"})
    EXPECT_EQ(waitFor(client.send({.url = url})).error().kind, notSent);
  EXPECT_EQ(get("/", {{"Authorization", "Bearer a\r\nX-Evil: 1"}}).error().kind, notSent);
  EXPECT_TRUE(seen.empty());

  const QString origin = server->origin();
  EXPECT_EQ(waitFor(client.send({.url = origin + "/wait", .timeout = 50ms})).error().kind, timeout);
  server.reset();
  EXPECT_EQ(waitFor(client.send({.url = origin})).error().kind, transport);
}

TEST_F(Http, CredentialsFollowARedirectOnlyWithinTheOrigin) {
  const HttpHeaders credentials{{"Authorization", "Bearer t"}, {"X-User-ID", "u"}};
  const auto other = serve();
  EXPECT_EQ(get("/?to=/next", credentials)->status, 201);
  EXPECT_EQ(seen.back().headers.value("Authorization"), "Bearer t");
  EXPECT_EQ(get("/?to=" + other->origin(), credentials)->status, 201);
  EXPECT_FALSE(seen.back().headers.value("Authorization") || seen.back().headers.value("X-User-ID"));
  EXPECT_EQ(waitFor(client.send(HttpRequest::postJson(server->origin() + "/?to=/next", 1)))->status, 302);
  EXPECT_FALSE(get("/?to=http://example.test"));
}

TEST_F(Http, AStreamYieldsBytesAsTheyComeAndClosesWhenDropped) {
  QTcpServer source;
  ASSERT_TRUE(source.listen(QHostAddress::LocalHost));
  TaskScope scope;
  const auto opening = scope.share(client.open({.url = fmt("http://127.0.0.1:{}", source.serverPort())}));
  ASSERT_TRUE(waitUntil([&] { return source.hasPendingConnections(); }));
  QTcpSocket& peer = *source.nextPendingConnection();
  peer.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\none\r\n");
  {
    HttpStream stream = *waitFor(opening);
    EXPECT_EQ(*waitFor(stream.read()), "one");
    peer.write("3\r\ntwo\r\n");
    EXPECT_EQ(*waitFor(stream.read()), "two");
  }
  readUntilClosed(peer);
}

TEST_F(Http, ServerReadsChunkedBodiesAndRefusesLargeOnes) {
  server = serve({.bodyBytes = 8});
  const QByteArray head = "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
  EXPECT_THAT(readUntilClosed(*sendRaw(head + "2\r\npi\r\n2\r\nng\r\n0\r\n\r\n")), testing::EndsWith("\r\nping"));
  EXPECT_THAT(readUntilClosed(*sendRaw(head + "9\r\n123456789\r\n0\r\n\r\n")), HasSubstr(" 413 "));
  readUntilClosed(*sendRaw(head + "ffffff\r\n" + QByteArray(4096, 'x')));
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Http, AStalledClientIsDroppedAndItsPlaceGoesToTheNext) {
  server = serve({.silence = 1s, .connections = 1});
  const auto stalled = sendRaw("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nab");
  ASSERT_TRUE(waitUntil([&] { return stalled->bytesToWrite() == 0; }));
  EXPECT_EQ(get("/")->status, 201);
  EXPECT_EQ(readUntilClosed(*stalled), "");
}

TEST_F(Http, ARequestTooLargeForItsLengthIsRefusedBeforeItsBody) {
  server = serve({.bodyBytes = 8});
  const auto sender = sendRaw("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n12345");
  EXPECT_THAT(readUntilClosed(*sender), HasSubstr(" 413 "));
  EXPECT_TRUE(seen.empty());
}

// Heads sent a line at a time hold places, from any number of connections; a vouched caller still gets through.
TEST_F(Http, SlowHeadsAreCutShortAndLeaveRoomForVouchedCallers) {
  server = serve({.headTime = 600ms,
                  .connections = 12,
                  .unvouched = 6,
                  .unvouchedPerPeer = 4,
                  .vouchesFor = [](const HttpHeaders& headers) { return headers.value("x-pass") == "yes"; }});
  std::vector<std::unique_ptr<QTcpSocket>> slow;
  const auto dripOnce = [&] {
    for (const auto& socket : slow)
      if (socket->state() == QTcpSocket::ConnectedState) socket->write("X-Drip: 1\r\n");
  };
  const auto open = [&](int count, const QString& from) {
    for (int index = 0; index < count; ++index) {
      slow.push_back(std::make_unique<QTcpSocket>());
      slow.back()->bind(QHostAddress(from));
      slow.back()->connectToHost(QHostAddress::LocalHost, server->port());
      slow.back()->write("GET / HTTP/1.1\r\nHost: x\r\n");
    }
  };
  open(30, "127.0.0.1");
  open(2, "127.0.0.2");
  QTimer drip;
  drip.callOnTimeout(dripOnce);
  drip.start(100ms);

  const auto answer =
      waitFor(client.send({.url = server->origin() + "/", .headers = {{"x-pass", "yes"}}, .timeout = 2s}));
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(answer->status, 201);
  // The other address kept its places while the first one's oldest made way.
  EXPECT_EQ(slow[0]->state(), QTcpSocket::UnconnectedState);
  EXPECT_EQ(slow[30]->state(), QTcpSocket::ConnectedState);
  // However often they send, their heads are due.
  EXPECT_TRUE(waitUntil(
      [&] {
        return std::ranges::none_of(slow,
                                    [](const auto& socket) { return socket->state() == QTcpSocket::ConnectedState; });
      },
      3s));
  EXPECT_TRUE(seen.size() == 1);
}

TEST_F(Http, ALeavingClientOrAThrowingHandlerCostsOnlyItsRequest) {
  const CapturedLog log;
  TaskScope scope;
  scope.start(client.send({.url = server->origin() + "/wait"}));
  ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
  scope.cancelAll();
  EXPECT_EQ(get("/throw")->status, 500);
  released.resolve();
  EXPECT_EQ(get("/")->status, 201);
}

TEST_F(Http, APortIsTakenUntilItsServerGoes) {
  const int port = server->port();
  EXPECT_TRUE(get("/"));
  EXPECT_FALSE(HttpServer::listen(port, {}));
  server.reset();
  EXPECT_TRUE(HttpServer::listen(port, {}));
  EXPECT_FALSE(HttpServer::listen(65536 + 80, {}));
}

}  // namespace
}  // namespace tavi
