#include "base/http_client.h"

#include <QUrl>

#include "base/http_transfer.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kMaxRedirects = 5;

std::optional<QString> reasonNotToSend(const HttpRequest& request) {
  if (QUrl(request.url).isRelative()) return "No address is set for this service";
  if (!isPermittedUrl(request.url)) return "The address must use https, or name this machine";
  for (const auto& [name, value] : request.headers) {
    if (!isHeaderSafe(name) || !isHeaderSafe(value)) return "A request header holds a control character";
  }
  return std::nullopt;
}

bool isSameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

HttpHeaders headersForAnotherOrigin(const HttpHeaders& headers) {
  HttpHeaders kept;
  for (const char* name : {"Accept", "Range"}) {
    if (const auto value = headers.value(name)) kept.add(name, *value);
  }
  return kept;
}

std::optional<HttpRequest> redirected(HttpRequest request, const HttpStream& answer) {
  static constexpr int kRedirects[] = {301, 302, 303, 307, 308};
  const auto location = answer.headers().value("Location");
  if (request.method != "GET" || !location || !containsValue(kRedirects, answer.status())) return std::nullopt;

  const QUrl from(request.url);
  const QUrl to = from.resolved(QUrl(*location));
  // Or a remote server could aim the request at a service on this machine.
  if (isLoopbackHost(to.host()) && !isLoopbackHost(from.host())) return std::nullopt;
  if (!isSameOrigin(from, to)) request.headers = headersForAnotherOrigin(request.headers);
  request.url = to.toString(QUrl::FullyEncoded);
  return request;
}

HttpRequest post(const QString& url, const char* contentType, QByteArray body) {
  return {.method = "POST",
          .url = url,
          .headers = {{"Content-Type", contentType}, {"Accept", "application/json"}},
          .body = std::move(body)};
}

}  // namespace

HttpRequest HttpRequest::postJson(const QString& url, const Json& body) {
  return post(url, "application/json", body.dump());
}

HttpRequest HttpRequest::postForm(const QString& url, const QueryParameters& fields) {
  return post(url, "application/x-www-form-urlencoded", encodeQuery(fields).toUtf8());
}

int HttpStream::status() const { return transfer_->status(); }

const HttpHeaders& HttpStream::headers() const { return transfer_->headers(); }

Task<HttpResult<QByteArray>> HttpStream::read() {
  while (!transfer_->hasBytes() && !transfer_->isOver()) co_await transfer_->progress();
  if (!transfer_->hasBytes() && transfer_->failure()) co_return *transfer_->failure();
  co_return transfer_->takeBytes();
}

Task<HttpResult<QByteArray>> HttpStream::readAll(qsizetype largest) {
  const HttpFailure tooLarge{HttpFailure::Kind::tooLarge, "The answer is too large"};
  if (const auto announced = headers().value("Content-Length"); announced && announced->toLongLong() > largest)
    co_return tooLarge;
  QByteArray body;
  while (body.size() <= largest) {
    const auto bytes = co_await read();
    if (!bytes) co_return bytes.error();
    if (bytes->isEmpty()) co_return body;
    body += *bytes;
  }
  co_return tooLarge;
}

Task<HttpResult<HttpResponse>> HttpClient::send(HttpRequest request) {
  const qsizetype largest = request.largestBody;
  auto stream = co_await open(std::move(request));
  if (!stream) co_return stream.error();
  const auto body = co_await stream->readAll(largest);
  if (!body) co_return body.error();
  co_return HttpResponse{stream->status(), stream->headers(), *body};
}

Task<HttpResult<HttpStream>> HttpClient::open(HttpRequest request) {
  for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
    auto stream = co_await openOnce(request);
    const auto next = stream ? redirected(request, *stream) : std::nullopt;
    if (!next) co_return stream;
    request = *next;
  }
  co_return HttpFailure{.message = "Too many redirects"};
}

Task<HttpResult<HttpStream>> HttpClient::openOnce(HttpRequest request) {
  if (const auto reason = reasonNotToSend(request)) co_return HttpFailure{HttpFailure::Kind::notSent, *reason};
  if (!engine_) engine_ = std::make_shared<detail::HttpEngine>(certificatePins_);

  const auto transfer = std::make_shared<detail::HttpTransfer>(engine_, request);
  while (!transfer->hasHead() && !transfer->isOver()) co_await transfer->progress();
  if (!transfer->hasHead()) co_return transfer->failure().value_or(HttpFailure{.message = "The answer is empty"});
  co_return HttpStream(transfer);
}

}  // namespace tavi
