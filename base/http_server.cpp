#include "base/http_server.h"

#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <map>

#include "base/lazy_library.h"
#include "base/log.h"

namespace tavi {
namespace {

// libmicrohttpd and its TLS libraries are opened when the first server starts.
LazyLibrary microhttpdLibrary("libmicrohttpd.so.12");

struct Microhttpd {
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, add_response_header);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, create_response_from_buffer);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, create_response_from_callback);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, destroy_response);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, get_connection_info);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, get_connection_values);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, get_daemon_info);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, get_timeout);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, queue_response);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, resume_connection);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, run);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, start_daemon);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, stop_daemon);
  TAVI_LAZY_MEMBER(microhttpdLibrary, MHD_, suspend_connection);
};

const Microhttpd& mhd() { return lazyTable<Microhttpd>(); }

constexpr int kMaxPort = 65535;
// An oversized body is read and dropped up to this many times the limit, so that its sender gets to hear the refusal.
// A larger one that is announced is refused before it is sent; one that is not announced closes the connection.
constexpr int kOverrunFactor = 16;
// Resuming a connection, writing its head and writing its body may each take a pass.
constexpr int kPassesToFlush = 3;

// What the server knows of one connection between its requests.
struct Link {
  std::uint64_t order = 0;  // Of acceptance.
  std::uint32_t peer = 0;   // The IPv4 address.
  int socket = -1;
  std::optional<QDeadlineTimer> headDue;  // While a head is on its way.
  bool isVouchedFor = false;
  bool isClosing = false;
};

struct Exchange {
  HttpServerRequest request;
  qsizetype bodyBytes = 0;
  bool hasHead = false;
  bool isSuspended = false;
  std::optional<HttpResponse> response;
};

HttpResponse refusal(int status, const char* message) {
  return HttpResponse::json(JsonObject{{"error", message}}, status);
}

qsizetype announcedBodyBytes(const HttpHeaders& headers) {
  bool isNumber = false;
  const qlonglong bytes = headers.value("content-length").value_or(QString()).toLongLong(&isNumber);
  return isNumber ? qsizetype(bytes) : 0;
}

HttpHeaders headersOf(MHD_Connection* connection) {
  HttpHeaders headers;
  const MHD_KeyValueIterator collect = [](void* all, MHD_ValueKind, const char* name, const char* value) {
    static_cast<HttpHeaders*>(all)->add(name, value);
    return MHD_YES;
  };
  mhd().get_connection_values(connection, MHD_HEADER_KIND, collect, &headers);
  return headers;
}

// A body made piece by piece, sent chunked as it comes.
struct PieceReader {
  std::function<QByteArray()> next;
  QByteArray piece;
  qsizetype sent = 0;

  static ssize_t read(void* self, std::uint64_t, char* to, std::size_t room) {
    auto& reader = *static_cast<PieceReader*>(self);
    if (reader.sent == reader.piece.size()) {
      reader.piece = reader.next();
      reader.sent = 0;
      if (reader.piece.isEmpty()) return MHD_CONTENT_READER_END_OF_STREAM;
    }
    const qsizetype count = std::min(qsizetype(room), reader.piece.size() - reader.sent);
    std::memcpy(to, reader.piece.constData() + reader.sent, std::size_t(count));
    reader.sent += count;
    return ssize_t(count);
  }
  static void free(void* self) { delete static_cast<PieceReader*>(self); }
};

MHD_Response* wireResponse(HttpResponse& response) {
  if (!response.pieces) {
    return mhd().create_response_from_buffer(std::size_t(response.body.size()), response.body.data(),
                                             MHD_RESPMEM_MUST_COPY);
  }
  constexpr std::size_t kBlockBytes = 64 << 10;
  return mhd().create_response_from_callback(MHD_SIZE_UNKNOWN, kBlockBytes, &PieceReader::read,
                                             new PieceReader{.next = std::move(response.pieces)}, &PieceReader::free);
}

MHD_Result queue(MHD_Connection* connection, HttpResponse response) {
  MHD_Response* const wire = wireResponse(response);
  for (const auto& [name, value] : response.headers)
    mhd().add_response_header(wire, name.toUtf8().constData(), value.toUtf8().constData());
  const MHD_Result queued = mhd().queue_response(connection, unsigned(response.status), wire);
  mhd().destroy_response(wire);
  return queued;
}

}  // namespace

// A connection is suspended from the end of its request until the handler has answered. Handlers start only after
// libmicrohttpd has returned, so nothing that they do can re-enter it.
class HttpServer::Daemon {
 public:
  Daemon(Handler handler, HttpServerLimits limits) : handler_(std::move(handler)), limits_(limits) {
    timer_.setSingleShot(true);
    timer_.callOnTimeout([this] { run(); });
  }

  ~Daemon() {
    if (!daemon_) return;
    isStopping_ = true;
    activity_.reset();
    handlers_.cancelAll();
    for (auto& [connection, exchange] : exchanges_) resume(connection, exchange);
    for (int pass = 0; pass < kPassesToFlush; ++pass) mhd().run(daemon_);
    mhd().stop_daemon(daemon_);
  }

  bool start(std::uint16_t port) {
    const auto onTarget = +[](void* self, const char* target, MHD_Connection* connection) -> void* {
      static_cast<Daemon*>(self)->begin(connection, target);
      return self;
    };
    const MHD_AccessHandlerCallback onRequest = [](void* self, MHD_Connection* connection, const char*,
                                                   const char* method, const char*, const char* bytes,
                                                   std::size_t* size, void**) {
      return static_cast<Daemon*>(self)->receive(connection, method, {bytes, qsizetype(std::exchange(*size, 0))});
    };
    const MHD_NotifyConnectionCallback onConnection = [](void* self, MHD_Connection* connection, void**,
                                                         MHD_ConnectionNotificationCode code) {
      auto& daemon = *static_cast<Daemon*>(self);
      daemon.exchanges_.erase(connection);
      if (code == MHD_CONNECTION_NOTIFY_STARTED)
        daemon.admit(connection);
      else
        daemon.links_.erase(connection);
    };
    const MHD_RequestCompletedCallback onCompleted = [](void* self, MHD_Connection* connection, void**,
                                                        MHD_RequestTerminationCode) {
      auto& daemon = *static_cast<Daemon*>(self);
      if (const auto link = daemon.links_.find(connection); link != daemon.links_.end()) link->second.headDue.reset();
    };
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    // clang-format off
    daemon_ = mhd().start_daemon(MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, port, nullptr, nullptr, onRequest, this,
                               MHD_OPTION_SOCK_ADDR, &address,
                               MHD_OPTION_CONNECTION_LIMIT, unsigned(limits_.connections),
                               MHD_OPTION_CONNECTION_TIMEOUT, unsigned(inSeconds(limits_.silence)),
                               MHD_OPTION_URI_LOG_CALLBACK, onTarget, this,
                               MHD_OPTION_NOTIFY_CONNECTION, onConnection, this,
                               MHD_OPTION_NOTIFY_COMPLETED, onCompleted, this,
                               MHD_OPTION_END);
    // clang-format on
    if (!daemon_) return false;

    activity_.emplace(mhd().get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD)->epoll_fd, QSocketNotifier::Read);
    QObject::connect(&*activity_, &QSocketNotifier::activated, [this] { run(); });
    run();
    return true;
  }

  int port() const { return mhd().get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port; }

 private:
  void run() {
    const bool wasFull = isFull();
    mhd().run(daemon_);
    const std::optional<std::int64_t> headsDue = closeLateHeads();
    MHD_UNSIGNED_LONG_LONG milliseconds = 0;
    if (wasFull && !isFull()) {
      timer_.start(0);  // Only the next pass listens for new connections again.
    } else if (mhd().get_timeout(daemon_, &milliseconds) == MHD_YES) {
      timer_.start(saturateToInt(std::min(std::int64_t(milliseconds), headsDue.value_or(INT64_MAX))));
    } else if (headsDue) {
      timer_.start(saturateToInt(*headsDue));
    } else {
      timer_.stop();
    }
    for (MHD_Connection* connection : std::exchange(received_, {})) handlers_.start(answer(connection));
  }

  void admit(MHD_Connection* connection) {
    Link& link = links_[connection];
    link.order = ++accepted_;
    link.socket = mhd().get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
    const sockaddr* address = mhd().get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)->client_addr;
    if (address && address->sa_family == AF_INET)
      link.peer = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
    link.headDue = QDeadlineTimer(inMilliseconds(limits_.headTime));
    makeRoomBeside(link);
  }

  // Closes the oldest connections that hold places without a vouched request, beyond the limits.
  void makeRoomBeside(const Link& newcomer) {
    const auto isSpare = [this](MHD_Connection* connection, const Link& link) {
      if (link.isVouchedFor || link.isClosing) return false;
      const auto exchange = exchanges_.find(connection);
      return exchange == exchanges_.end() || !exchange->second.isSuspended;
    };
    std::vector<std::pair<std::uint64_t, Link*>> spare;
    int fromPeer = 0;
    for (auto& [connection, link] : links_) {
      if (!isSpare(connection, link)) continue;
      spare.emplace_back(link.order, &link);
      if (link.peer == newcomer.peer) ++fromPeer;
    }
    std::ranges::sort(spare);
    int all = int(spare.size());
    for (const auto& [order, link] : spare) {
      if (all <= limits_.unvouched && fromPeer <= limits_.unvouchedPerPeer) break;
      if (link == &newcomer) continue;
      const bool samePeer = link->peer == newcomer.peer;
      if (all <= limits_.unvouched && !samePeer) continue;
      close(*link);
      --all;
      if (samePeer) --fromPeer;
    }
  }

  // Gives the milliseconds until the next head is due, if any is on its way.
  std::optional<std::int64_t> closeLateHeads() {
    std::optional<std::int64_t> next;
    for (auto& [connection, link] : links_) {
      if (!link.headDue || link.isClosing) continue;
      if (link.headDue->hasExpired())
        close(link);
      else
        next = std::min<std::int64_t>(next.value_or(INT64_MAX), link.headDue->remainingTime());
    }
    return next;
  }

  // The server hears it as the client's leaving, on its next pass.
  static void close(Link& link) {
    link.isClosing = true;
    ::shutdown(link.socket, SHUT_RDWR);
  }

  bool isFull() const {
    return int(mhd().get_daemon_info(daemon_, MHD_DAEMON_INFO_CURRENT_CONNECTIONS)->num_connections) >=
           limits_.connections;
  }

  void begin(MHD_Connection* connection, const QString& target) {
    if (Link& link = links_[connection]; !link.headDue) link.headDue = QDeadlineTimer(inMilliseconds(limits_.headTime));
    exchanges_[connection] = {
        .request = {.path = target.section('?', 0, 0), .query = decodeQuery(target.section('?', 1))}};
  }

  // Called with no bytes for the head, then for each piece of the body, then with none again until it has answered.
  MHD_Result receive(MHD_Connection* connection, const char* method, QByteArrayView bytes) {
    Exchange& exchange = exchanges_[connection];
    if (exchange.response) return queue(connection, *std::exchange(exchange.response, {}));
    if (isStopping_) return MHD_NO;

    if (!std::exchange(exchange.hasHead, true)) {
      exchange.request.method = method;
      exchange.request.headers = headersOf(connection);
      Link& link = links_[connection];
      link.headDue.reset();
      if (limits_.vouchesFor && limits_.vouchesFor(exchange.request.headers)) link.isVouchedFor = true;
      // A client that writes its body before it reads may miss an answer sent before it, so a body a little too large
      // is read first; one far too large is refused at once.
      if (announcedBodyBytes(exchange.request.headers) > limits_.bodyBytes * kOverrunFactor) {
        exchange = {};
        return queue(connection, refusal(MHD_HTTP_CONTENT_TOO_LARGE, "Request too large."));
      }
    } else if (!bytes.isEmpty()) {
      exchange.bodyBytes += bytes.size();
      if (exchange.bodyBytes > limits_.bodyBytes * kOverrunFactor) return MHD_NO;
      if (exchange.bodyBytes <= limits_.bodyBytes) exchange.request.body.append(bytes);
    } else if (exchange.bodyBytes > limits_.bodyBytes) {
      exchange = {};
      return queue(connection, refusal(MHD_HTTP_CONTENT_TOO_LARGE, "Request too large."));
    } else {
      exchange.isSuspended = true;
      mhd().suspend_connection(connection);
      received_.push_back(connection);
    }
    return MHD_YES;
  }

  Task<> answer(MHD_Connection* connection) {
    Exchange& exchange = exchanges_[connection];
    try {
      exchange.response = co_await handler_(std::move(exchange.request));
    } catch (const std::exception& error) {
      logLine("An HTTP handler failed: {}", error.what());
      exchange.response = refusal(MHD_HTTP_INTERNAL_SERVER_ERROR, "Internal error.");
    }
    resume(connection, exchange);
    timer_.start(0);
  }

  static void resume(MHD_Connection* connection, Exchange& exchange) {
    if (std::exchange(exchange.isSuspended, false)) mhd().resume_connection(connection);
  }

  Handler handler_;
  HttpServerLimits limits_;
  MHD_Daemon* daemon_ = nullptr;
  bool isStopping_ = false;
  std::optional<QSocketNotifier> activity_;
  QTimer timer_;
  std::map<MHD_Connection*, Exchange> exchanges_;
  std::map<MHD_Connection*, Link> links_;
  std::uint64_t accepted_ = 0;
  std::vector<MHD_Connection*> received_;
  TaskScope handlers_;
};

Result<std::unique_ptr<HttpServer>> HttpServer::listen(int port, Handler handler, HttpServerLimits limits) {
  if (port < 0 || port > kMaxPort) return Error{fmt("There is no port {}", port), EINVAL};
  auto daemon = std::make_unique<Daemon>(std::move(handler), limits);
  if (!daemon->start(std::uint16_t(port))) return Error{fmt("Could not listen on port {}", port), errno};
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(daemon)));
}

HttpServer::HttpServer(std::unique_ptr<Daemon> daemon) : daemon_(std::move(daemon)) {}

HttpServer::~HttpServer() = default;

int HttpServer::port() const { return daemon_->port(); }

QString HttpServer::origin() const { return fmt("http://127.0.0.1:{}", port()); }

}  // namespace tavi
