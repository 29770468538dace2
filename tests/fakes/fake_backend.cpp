#include "tests/fakes/fake_backend.h"

#include <set>

namespace tavi {

FakeBackend::FakeBackend(int port) : ScriptedServer(port) {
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

void FakeBackend::answerChat(const QStringList& deltas) {
  QByteArray body;
  for (const QString& delta : deltas)
    body += "data: " +
            Json(JsonObject{{"choices", JsonArray{JsonObject{{"delta", JsonObject{{"content", delta}}}}}}}).dump() +
            "\n\n";
  answerWith("POST /chat/responses", [body](const SeenRequest&) { return eventStream(body + "data: [DONE]\n\n"); });
}

HttpResponse FakeBackend::eventStream(QByteArray body) {
  return {.status = 200, .headers = {{"Content-Type", "text/event-stream"}}, .body = std::move(body)};
}

HttpResponse FakeBackend::eventStream(std::function<QByteArray()> pieces) {
  return {.status = 200, .headers = {{"Content-Type", "text/event-stream"}}, .pieces = std::move(pieces)};
}

void FakeBackend::enrolInStudies(const JsonArray& studies, const JsonArray& noticedPurposes) {
  answer("GET /api/me/org-studies", studies);
  answer("GET /api/me/noticed-purposes", noticedPurposes);
}

void FakeBackend::offerIntegrations(const JsonArray& entries, int maxActiveVotes) {
  struct WishList {
    std::vector<JsonObject> entries;
    std::set<QString> voted;
    int maxActiveVotes = 3;

    JsonObject allowance() const {
      return {{"maxActiveVotes", maxActiveVotes}, {"activeVotesUsed", int(voted.size())}};
    }
    JsonObject* find(const QString& id) {
      const auto entry = std::ranges::find_if(entries, [&](const JsonObject& e) { return e["integrationId"] == id; });
      return entry == entries.end() ? nullptr : &*entry;
    }
  };
  auto list = std::make_shared<WishList>();
  list->maxActiveVotes = maxActiveVotes;
  for (const Json& entry : entries) list->entries.push_back(entry.members());
  answerWith("GET /v1/support/integrations", [list](const SeenRequest&) {
    JsonArray integrations;
    for (JsonObject entry : list->entries) {
      entry.set("hasVoted", list->voted.contains(entry["integrationId"].toText()));
      integrations.push_back(std::move(entry));
    }
    return HttpResponse::json(JsonObject(list->allowance()).set("integrations", std::move(integrations)));
  });
  for (const Json& entry : entries) {
    const QString id = entry["integrationId"].toText();
    const QString route = "/v1/support/integrations/" + id + "/vote";
    const auto change = [list, id](bool cast) {
      JsonObject* entry = list->find(id);
      if (!entry) return HttpResponse::json(JsonObject{{"error", "not_found"}}, 404);
      const bool had = list->voted.contains(id);
      if (cast && !had && int(list->voted.size()) >= list->maxActiveVotes)
        return HttpResponse::json(JsonObject{{"error", "vote_limit"}}, 409);
      if (cast != had) {
        cast ? (void)list->voted.insert(id) : (void)list->voted.erase(id);
        entry->set("voteCount", (*entry)["voteCount"].as<int>().value_or(0) + (cast ? 1 : -1));
      }
      return HttpResponse::json(JsonObject(list->allowance())
                                    .set("integrationId", id)
                                    .set("voteCount", (*entry)["voteCount"])
                                    .set("hasVoted", cast));
    };
    answerWith("POST " + route, [change](const SeenRequest&) { return change(true); });
    answerWith("DELETE " + route, [change](const SeenRequest&) { return change(false); });
  }
}

void FakeBackend::publishPersona(const QString& key, const Json& body, const QString& version, const QString& etag) {
  answerWith("GET /v1/bot-purposes/version", [=](const SeenRequest& request) {
    if (request.headers.value("If-None-Match") == etag) return HttpResponse{.status = 304};
    HttpResponse answer = HttpResponse::json(JsonObject{{"version", version}});
    answer.headers.add("ETag", etag);
    return answer;
  });
  answer("GET /v1/bot-purposes/personas/" + key, body);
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
