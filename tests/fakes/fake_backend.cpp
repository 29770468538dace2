#include "tests/fakes/fake_backend.h"

namespace tavi {

FakeBackend::FakeBackend() {
  answerWith("POST /auth/guest", [this](const SeenRequest&) {
    ++guests_;
    return guestSession();
  });
  answerWith("POST /auth/refresh", [this](const SeenRequest& request) {
    const bool isLatest = request.json()["refreshToken"] == fmt("guest-refresh-{}", tokens_);
    return isLatest ? guestSession() : HttpResponse{.status = 401};
  });
  answerWith("POST /auth/register", [](const SeenRequest& request) {
    const QString subject = request.json()["identity_sub"].toText();
    return HttpResponse::json(JsonObject{{"userId", "user-" + subject}, {"acsUserId", "acs-" + subject}});
  });
  answer("POST /batch/", JsonObject{{"status", 1}});
}

JsonArray FakeBackend::usageEvents() const {
  JsonArray events;
  for (const SeenRequest& request : requests("POST /batch/")) {
    const Json body = request.json();
    events.insert(events.end(), body["batch"].items().begin(), body["batch"].items().end());
  }
  return events;
}

HttpResponse FakeBackend::guestSession() {
  ++tokens_;
  return HttpResponse::json(JsonObject{{"guestToken", fmt("guest-token-{}", tokens_)},
                                       {"refreshToken", fmt("guest-refresh-{}", tokens_)},
                                       {"expiresIn", 3600},
                                       {"userId", fmt("guest-{}", guests_)},
                                       {"userType", "guest"}});
}

}  // namespace tavi
