#pragma once

#include <QStringList>

#include <memory>

#include "base/date_time.h"
#include "base/http.h"
#include "base/result.h"
#include "base/task.h"
#include "base/url.h"

namespace tavi {

struct HttpRequest {
  QString method = "GET";
  QString url;
  HttpHeaders headers;
  QByteArray body;
  Duration connectTimeout = 8s;
  std::optional<Duration> timeout;   // For the whole exchange.
  qsizetype largestBody = 64 << 20;  // Of the answer that `send` reads whole.

  static HttpRequest postJson(const QString& url, const Json& body);
  static HttpRequest postForm(const QString& url, const QueryParameters& fields);
};

// Why there is no answer. An answer with an error status is an answer.
struct HttpFailure {
  enum class Kind {
    notSent,  // No address, one that is not permitted, or a header that is not safe. No socket was opened.
    timeout,
    transport,
    tooLarge,  // An answer longer than the caller reads.
  };

  Kind kind = Kind::transport;
  QString message;
};

template <class T>
using HttpResult = Result<T, HttpFailure>;

namespace detail {
class HttpEngine;
class HttpTransfer;
}  // namespace detail

// An answer whose body is still arriving. Destroying it ends the transfer; not reading it holds the sender back.
class HttpStream {
 public:
  explicit HttpStream(std::shared_ptr<detail::HttpTransfer> transfer) : transfer_(std::move(transfer)) {}
  HttpStream(HttpStream&&) = default;
  HttpStream& operator=(HttpStream&&) = default;

  int status() const;
  const HttpHeaders& headers() const;

  // The next bytes of the body; none at its end.
  Task<HttpResult<QByteArray>> read();
  // The rest of the body. Fails beyond `largest` bytes, before reading when the answer says that it is longer.
  Task<HttpResult<QByteArray>> readAll(qsizetype largest = 64 << 20);

 private:
  std::shared_ptr<detail::HttpTransfer> transfer_;
};

// HTTP on the main thread's event loop, to the addresses that `isPermittedUrl` allows. Ending a task cancels its
// request. Only a GET follows redirects, and it takes no header but Accept and Range to another origin.
// Costs nothing until its first request, and outlives the tasks that it hands out.
class HttpClient {
 public:
  // A certificate that the system does not trust is still accepted while it is valid and its SHA-256 fingerprint, in
  // lower-case hexadecimal, is among the pins.
  explicit HttpClient(QStringList certificatePins = {}) : certificatePins_(std::move(certificatePins)) {}

  Task<HttpResult<HttpResponse>> send(HttpRequest request);
  // Finishes once the status and the headers are in.
  Task<HttpResult<HttpStream>> open(HttpRequest request);

 private:
  Task<HttpResult<HttpStream>> openOnce(HttpRequest request);

  QStringList certificatePins_;
  std::shared_ptr<detail::HttpEngine> engine_;
};

}  // namespace tavi
