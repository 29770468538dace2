#include "base/http_transfer.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QUrl>

#include "base/lazy_library.h"
#include "base/version.h"

namespace tavi::detail {
namespace {

constexpr qsizetype kMaxUnreadBytes = 1 << 20;

// libcurl and the many libraries that it brings are opened at the first request.
LazyLibrary curlLibrary("libcurl.so.4");

struct Curl {
  TAVI_LAZY_MEMBER(curlLibrary, curl_, easy_cleanup);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, easy_getinfo);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, easy_init);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, easy_pause);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, easy_setopt);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, easy_strerror);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, global_init);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, multi_add_handle);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, multi_cleanup);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, multi_info_read);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, multi_init);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, multi_remove_handle);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, multi_setopt);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, multi_socket_action);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, slist_append);
  TAVI_LAZY_MEMBER(curlLibrary, curl_, slist_free_all);
};

const Curl& curl() { return lazyTable<Curl>(); }

bool isPinned(X509* certificate, const QStringList& pins) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  return X509_cmp_current_time(X509_get0_notBefore(certificate)) < 0 &&
         X509_cmp_current_time(X509_get0_notAfter(certificate)) > 0 &&
         X509_digest(certificate, EVP_sha256(), digest, &size) == 1 &&
         pins.contains(QString::fromLatin1(QByteArrayView(digest, size).toByteArray().toHex()));
}

int verifyOrMatchPin(X509_STORE_CTX* chain, void* pins) {
  if (X509_verify_cert(chain) > 0) return 1;
  if (!isPinned(X509_STORE_CTX_get0_cert(chain), *static_cast<const QStringList*>(pins))) return 0;
  X509_STORE_CTX_set_error(chain, X509_V_OK);
  return 1;
}

CURLcode acceptPins(CURL*, void* context, void* pins) {
  // libssl comes with libcurl, which calls this only once it has set up its own connection.
  TAVI_LAZY_FUNCTION(curlLibrary, SSL_CTX_set_cert_verify_callback)(static_cast<SSL_CTX*>(context), verifyOrMatchPin,
                                                                    pins);
  return CURLE_OK;
}

CURLM* newMultiHandle() {
  [[maybe_unused]] static const CURLcode initialised = curl().global_init(CURL_GLOBAL_DEFAULT);
  return curl().multi_init();
}

void retire(QSocketNotifier* notifier) {
  notifier->setEnabled(false);
  notifier->deleteLater();
}

}  // namespace

HttpEngine::HttpEngine(QStringList certificatePins)
    : certificatePins_(std::move(certificatePins)), multi_(newMultiHandle()) {
  timer_.setSingleShot(true);
  timer_.callOnTimeout([this] { advance(CURL_SOCKET_TIMEOUT, 0); });

  const curl_socket_callback onSocket = [](CURL*, curl_socket_t socket, int wanted, void* self, void*) {
    auto& engine = *static_cast<HttpEngine*>(self);
    engine.watch(socket, QSocketNotifier::Read, wanted == CURL_POLL_IN || wanted == CURL_POLL_INOUT);
    engine.watch(socket, QSocketNotifier::Write, wanted == CURL_POLL_OUT || wanted == CURL_POLL_INOUT);
    return 0;
  };
  const curl_multi_timer_callback onTimer = [](CURLM*, long milliseconds, void* self) {
    QTimer& timer = static_cast<HttpEngine*>(self)->timer_;
    milliseconds < 0 ? timer.stop() : timer.start(saturateToInt(milliseconds));
    return 0;
  };
  curl().multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, onSocket);
  curl().multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl().multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, onTimer);
  curl().multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

HttpEngine::~HttpEngine() { curl().multi_cleanup(multi_); }

void HttpEngine::add(CURL* handle) {
  if (!certificatePins_.isEmpty()) {
    curl().easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, acceptPins);
    curl().easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &certificatePins_);
  }
  curl().multi_add_handle(multi_, handle);
}

void HttpEngine::remove(CURL* handle) { curl().multi_remove_handle(multi_, handle); }

void HttpEngine::watch(curl_socket_t socket, QSocketNotifier::Type type, bool wanted) {
  if (!wanted) {
    notifiers_.erase({socket, type});
  } else if (!notifiers_.contains({socket, type})) {
    Notifier notifier(new QSocketNotifier(socket, type, &timer_), retire);
    const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [=, this] { advance(socket, events); });
    notifiers_.emplace(std::pair(socket, type), std::move(notifier));
  }
}

void HttpEngine::advance(curl_socket_t socket, int events) {
  int count = 0;
  curl().multi_socket_action(multi_, socket, events, &count);
  while (const CURLMsg* message = curl().multi_info_read(multi_, &count)) {
    HttpTransfer* transfer = nullptr;
    curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    transfer->finish(message->data.result);
  }
}

HttpTransfer::HttpTransfer(std::shared_ptr<HttpEngine> engine, const HttpRequest& request)
    : engine_(std::move(engine)), handle_(curl().easy_init()), requestBody_(request.body) {
  const curl_write_callback onHeader = [](char* bytes, std::size_t, std::size_t size, void* self) {
    static_cast<HttpTransfer*>(self)->receiveHeaderLine(QString::fromUtf8(bytes, qsizetype(size)).trimmed());
    return size;
  };
  const curl_write_callback onBytes = [](char* bytes, std::size_t, std::size_t size, void* self) {
    return static_cast<HttpTransfer*>(self)->receiveBytes({bytes, qsizetype(size)});
  };
  curl().easy_setopt(handle_, CURLOPT_PRIVATE, this);
  curl().easy_setopt(handle_, CURLOPT_HEADERFUNCTION, onHeader);
  curl().easy_setopt(handle_, CURLOPT_HEADERDATA, this);
  curl().easy_setopt(handle_, CURLOPT_WRITEFUNCTION, onBytes);
  curl().easy_setopt(handle_, CURLOPT_WRITEDATA, this);
  curl().easy_setopt(handle_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl().easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
  // Otherwise cancelling waits for a name lookup that is under way.
  curl().easy_setopt(handle_, CURLOPT_QUICK_EXIT, 1L);
  describe(request);
  engine_->add(handle_);
}

HttpTransfer::~HttpTransfer() {
  engine_->remove(handle_);
  curl().easy_cleanup(handle_);
  curl().slist_free_all(requestHeaders_);
}

void HttpTransfer::describe(const HttpRequest& request) {
  const QUrl url(request.url);
  curl().easy_setopt(handle_, CURLOPT_URL, url.toEncoded().constData());
  curl().easy_setopt(handle_, CURLOPT_USERAGENT, qPrintable("KorviaTavi/" + appVersion()));
  curl().easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, long(inMilliseconds(request.connectTimeout)));
  curl().easy_setopt(handle_, CURLOPT_TIMEOUT_MS, long(inMilliseconds(request.timeout.value_or(0s))));
  if (isLoopbackHost(url.host())) curl().easy_setopt(handle_, CURLOPT_PROXY, "");

  // A header with nothing after its colon stops curl from adding one of its own.
  requestHeaders_ = curl().slist_append(requestHeaders_, "Expect:");
  if (!request.headers.value("Content-Type")) requestHeaders_ = curl().slist_append(requestHeaders_, "Content-Type:");
  for (const auto& [name, value] : request.headers)
    requestHeaders_ = curl().slist_append(requestHeaders_, QString(name + ": " + value).toUtf8().constData());
  curl().easy_setopt(handle_, CURLOPT_HTTPHEADER, requestHeaders_);

  if (request.method == "GET") return;
  curl().easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, request.method.toLatin1().constData());
  curl().easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(requestBody_.size()));
  curl().easy_setopt(handle_, CURLOPT_POSTFIELDS, requestBody_.constData());
}

Future<> HttpTransfer::progress() {
  if (progress_.isSettled()) progress_ = {};
  return progress_.future();
}

void HttpTransfer::receiveHeaderLine(const QString& line) {
  if (hasHead()) return;
  if (line.startsWith("HTTP/")) {
    headers_ = {};
  } else if (!line.isEmpty()) {
    headers_.add(line.section(':', 0, 0), line.section(':', 1).trimmed());
  } else if (long status = 0; curl().easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status), status >= 200) {
    status_ = int(status);
    progress_.resolve();
  }
}

std::size_t HttpTransfer::receiveBytes(QByteArrayView bytes) {
  isPaused_ = unread_.size() >= kMaxUnreadBytes;
  if (isPaused_) return CURL_WRITEFUNC_PAUSE;
  unread_.append(bytes);
  progress_.resolve();
  return std::size_t(bytes.size());
}

QByteArray HttpTransfer::takeBytes() {
  QByteArray bytes = std::exchange(unread_, {});
  if (std::exchange(isPaused_, false)) curl().easy_pause(handle_, CURLPAUSE_CONT);
  return bytes;
}

void HttpTransfer::finish(CURLcode code) {
  using enum HttpFailure::Kind;
  isOver_ = true;
  if (code != CURLE_OK) failure_ = {code == CURLE_OPERATION_TIMEDOUT ? timeout : transport, curl().easy_strerror(code)};
  progress_.resolve();
}

}  // namespace tavi::detail
