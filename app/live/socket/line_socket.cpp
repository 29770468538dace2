#include "app/live/socket/line_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>

#include <array>
#include <cerrno>

#include "base/log.h"

namespace tavi {
namespace {

constexpr int kAcceptsPerTurn = 32;
constexpr std::size_t kBytesPerTurn = 2 * 1024;  // From all clients together.
constexpr std::size_t kBytesPerRead = 512;       // From one, before the next takes its turn.
constexpr std::size_t kMaxConnections = 256;
constexpr Duration kAcceptRetry = 1s;

FileDescriptor newSocket() { return FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

const sockaddr* generic(const sockaddr_un& address) { return reinterpret_cast<const sockaddr*>(&address); }

// A listener whose queue is full is a listener all the same.
bool hasListener(const sockaddr_un& address) {
  const FileDescriptor probe = newSocket();
  return ::connect(probe.get(), generic(address), sizeof address) == 0 || errno == EAGAIN;
}

}  // namespace

Result<std::unique_ptr<LineSocket>> LineSocket::listen(const QString& path, Clock& clock,
                                                       SocketLineSplitter::OnLine onLine) {
  sockaddr_un address{.sun_family = AF_UNIX};
  const QByteArray name = QFile::encodeName(path);
  if (std::size_t(name.size()) >= sizeof address.sun_path)
    return Error{fmt("The path {} is too long for a socket", path), ENAMETOOLONG};
  std::ranges::copy(name, address.sun_path);

  TAVI_TRY(createFolder(parentFolder(path)));
  TAVI_TRY(setFileMode(parentFolder(path), kPrivateFolderMode));
  if (hasListener(address)) return Error{fmt("Another program listens on {}", path), EADDRINUSE};
  TAVI_TRY(removeFile(path));

  FileDescriptor listener = newSocket();
  if (!listener || ::bind(listener.get(), generic(address), sizeof address) != 0 ||
      ::listen(listener.get(), SOMAXCONN) != 0)
    return lastFileError("listen on", path);
  return std::unique_ptr<LineSocket>(new LineSocket(path, std::move(listener), clock, std::move(onLine)));
}

LineSocket::LineSocket(QString path, FileDescriptor listener, Clock& clock, SocketLineSplitter::OnLine onLine)
    : path_(std::move(path)),
      listener_(std::move(listener)),
      acceptable_(listener_.get(), QSocketNotifier::Read),
      onLine_(
          [onLine = std::move(onLine)](std::string_view line) { runGuarded("A live line", [&] { onLine(line); }); }),
      retry_(clock) {
  QObject::connect(&acceptable_, &QSocketNotifier::activated, [this] { acceptWaiting(); });
}

LineSocket::~LineSocket() { static_cast<void>(removeFile(path_)); }

void LineSocket::acceptWaiting() {
  for (int count = 0; count < kAcceptsPerTurn; ++count) {
    const int socket = ::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno != EMFILE && errno != ENFILE) return;
      // The client stays in the queue, which would wake us without end.
      acceptable_.setEnabled(false);
      return retry_.once(kAcceptRetry, [this] { acceptable_.setEnabled(true); });
    }

    if (connections_.size() == kMaxConnections) {
      std::size_t lastWords = kBytesPerRead;
      read(connections_.front(), lastWords);
      drop(connections_.begin());
    }
    // Most hooks have written their line and gone: it is read in its turn, so their lines keep their order.
    const auto kept = connections_.insert(connections_.end(), Connection{FileDescriptor(socket)});
    kept->readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    QObject::connect(kept->readable.get(), &QSocketNotifier::activated, [this, kept] { markReady(kept); });
    markReady(kept);
  }
}

void LineSocket::markReady(Connections::iterator connection) {
  connection->readable->setEnabled(false);
  if (!std::exchange(connection->isReady, true)) ready_.push_back(connection);
  schedulePump();
}

void LineSocket::schedulePump() {
  if (std::exchange(pumpScheduled_, true)) return;
  QMetaObject::invokeMethod(&acceptable_, [this] { pump(); }, Qt::QueuedConnection);
}

// One turn: the ready clients are read in order, a little each, until the turn's bytes are spent.
void LineSocket::pump() {
  pumpScheduled_ = false;
  for (std::size_t budget = kBytesPerTurn; budget > 0 && !ready_.empty();) {
    const Connections::iterator connection = ready_.front();
    ready_.pop_front();
    connection->isReady = false;
    const ReadOutcome outcome = read(*connection, budget);
    if (outcome == ReadOutcome::gone) {
      drop(connection);
      continue;
    }
    connections_.splice(connections_.end(), connections_, connection);
    if (outcome == ReadOutcome::drained) {
      connection->readable->setEnabled(true);
    } else {
      connection->isReady = true;
      ready_.push_back(connection);
    }
  }
  if (!ready_.empty()) schedulePump();
}

// Reads until the client has nothing more for now, or until it has had its share of this turn.
auto LineSocket::read(Connection& connection, std::size_t& budget) -> ReadOutcome {
  std::array<char, kBytesPerRead> buffer;
  for (std::size_t share = std::min(budget, buffer.size()); share > 0;) {
    const ssize_t size = ::read(connection.socket.get(), buffer.data(), share);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0) return errno == EAGAIN ? ReadOutcome::drained : ReadOutcome::gone;
    if (size == 0) {
      connection.lines.finish(onLine_);
      return ReadOutcome::gone;
    }
    connection.lines.feed({buffer.data(), std::size_t(size)}, onLine_);
    budget -= std::size_t(size);
    share -= std::size_t(size);
  }
  return ReadOutcome::more;
}

void LineSocket::drop(Connections::iterator connection) {
  if (connection->isReady) std::erase(ready_, connection);
  connections_.erase(connection);
}

}  // namespace tavi
