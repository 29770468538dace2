#include "app/account/usage/usage_outbox.h"

#include "base/lists.h"

namespace tavi {
namespace {

constexpr std::size_t kMaxWaiting = 1000;
constexpr std::size_t kMaxBatch = 100;
constexpr Duration kShortestWait = 5s;
constexpr Duration kLongestWait = 30min;
constexpr Duration kRequestLimit = 30s;

bool isWorthRetrying(const HttpResult<HttpResponse>& response) {
  if (!response) return response.error().kind != HttpFailure::Kind::notSent;
  return response->status >= 500 || response->status == 408 || response->status == 429;
}

}  // namespace

UsageOutbox::UsageOutbox(QString serviceUrl, QString projectKey, Clock& clock)
    : serviceUrl_(std::move(serviceUrl)), projectKey_(std::move(projectKey)), clock_(clock) {}

void UsageOutbox::add(Json event) {
  if (waiting_.size() < kMaxWaiting) waiting_.push_back(std::move(event));
  if (sending_.isIdle()) sending_.start(drain());
}

Task<> UsageOutbox::drain() {
  Duration wait = kShortestWait;
  while (!waiting_.empty()) {
    co_await delay(clock_, wait);
    const JsonArray batch = firstN(waiting_, kMaxBatch);
    auto request =
        HttpRequest::postJson(serviceUrl_ + "/batch/", JsonObject{{"api_key", projectKey_}, {"batch", batch}});
    request.timeout = kRequestLimit;
    if (isWorthRetrying(co_await http_.send(request))) {
      wait = std::min(wait * 2, kLongestWait);
    } else {
      wait = kShortestWait;
      waiting_.erase(waiting_.begin(), waiting_.begin() + std::ssize(batch));
    }
  }
}

}  // namespace tavi
