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
constexpr std::size_t kBytesPerTurn = 2 * 1024;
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

    // Read at once: most hooks have written their line and gone, and their lines must keep their order.
    Connection connection{FileDescriptor(socket)};
    if (!read(connection)) continue;
    if (connections_.size() == kMaxConnections) {
      read(connections_.front());
      connections_.pop_front();
    }
    const auto kept = connections_.insert(connections_.end(), std::move(connection));
    kept->readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    QObject::connect(kept->readable.get(), &QSocketNotifier::activated, [this, kept] { serve(kept); });
  }
}

void LineSocket::serve(Connections::iterator connection) {
  if (read(*connection))
    connections_.splice(connections_.end(), connections_, connection);
  else
    connections_.erase(connection);
}

// False once the client has gone.
bool LineSocket::read(Connection& connection) {
  std::array<char, kBytesPerTurn> buffer;
  for (std::size_t left = buffer.size(); left > 0;) {
    const ssize_t size = ::read(connection.socket.get(), buffer.data(), left);
    if (size < 0) return errno == EAGAIN || errno == EINTR;
    if (size == 0) {
      connection.lines.finish(onLine_);
      return false;
    }
    connection.lines.feed({buffer.data(), std::size_t(size)}, onLine_);
    left -= std::size_t(size);
  }
  return true;
}

}  // namespace tavi
