#pragma once

#include <curl/curl.h>

#include <QSocketNotifier>
#include <QTimer>

#include <map>

#include "base/http_client.h"

// libcurl on the event loop. For HttpClient alone.
namespace tavi::detail {

// One client's connections: curl names the sockets to watch and the time to wait, and is told when either is due.
class HttpEngine {
 public:
  explicit HttpEngine(QStringList certificatePins);
  ~HttpEngine();

  void add(CURL* handle);
  void remove(CURL* handle);

 private:
  // A notifier may be retired from inside its own signal.
  using Notifier = std::unique_ptr<QSocketNotifier, void (*)(QSocketNotifier*)>;

  void watch(curl_socket_t socket, QSocketNotifier::Type type, bool wanted);
  void advance(curl_socket_t socket, int events);

  QStringList certificatePins_;
  QTimer timer_;
  std::map<std::pair<curl_socket_t, QSocketNotifier::Type>, Notifier> notifiers_;
  CURLM* multi_;
};

// One request and its answer, from construction until it is over or destroyed.
class HttpTransfer {
 public:
  HttpTransfer(std::shared_ptr<HttpEngine> engine, const HttpRequest& request);
  HttpTransfer(const HttpTransfer&) = delete;
  ~HttpTransfer();

  // Ready when the head, more bytes or the end has come.
  Future<> progress();

  bool hasHead() const { return status_ != 0; }
  int status() const { return status_; }
  const HttpHeaders& headers() const { return headers_; }
  bool hasBytes() const { return !unread_.isEmpty(); }
  QByteArray takeBytes();
  bool isOver() const { return isOver_; }
  const std::optional<HttpFailure>& failure() const { return failure_; }

  void finish(CURLcode code);

 private:
  void describe(const HttpRequest& request);
  void receiveHeaderLine(const QString& line);
  std::size_t receiveBytes(QByteArrayView bytes);

  std::shared_ptr<HttpEngine> engine_;
  CURL* handle_;
  curl_slist* requestHeaders_ = nullptr;
  QByteArray requestBody_;

  int status_ = 0;
  HttpHeaders headers_;
  QByteArray unread_;
  bool isPaused_ = false;
  bool isOver_ = false;
  std::optional<HttpFailure> failure_;
  Promise<> progress_;
};

}  // namespace tavi::detail
