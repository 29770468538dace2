#pragma once

#include "tests/fakes/fake_identity_provider.h"
#include "tests/fakes/scripted_server.h"

namespace tavi {

// The backend, with its identity provider on a port of its own. It knows only sessions, and takes usage events; a test
// scripts whatever else it needs:
//
//   backend.answer("GET /v1/connected-tools", R"({"tools": []})"_json);
//   backend.answerOnce("POST /auth/refresh", {}, 503);
//   EXPECT_EQ(backend.last("POST /v1/sustain-axes").json()["window"], "rolling");
//
// Guests are "guest-1", "guest-2"…, their tokens "guest-token-1"…, each good for an hour. The identity "ada" registers
// as the user "user-ada".
class FakeBackend : public ScriptedServer {
 public:
  explicit FakeBackend(int port = 0);

  FakeIdentityProvider& identityProvider() { return identityProvider_; }

  // The usage events received, in order.
  JsonArray usageEvents() const;

  // The coach's chat answers each turn with these deltas as server-sent events, then "[DONE]".
  void answerChat(const QStringList& deltas);
  static HttpResponse eventStream(QByteArray body);
  // One sent as it is made: each call gives the next piece, and an empty one ends it.
  static HttpResponse eventStream(std::function<QByteArray()> pieces);
  // The organisation studies the user is enrolled in, and the purposes that organisations gave notice of.
  void enrolInStudies(const JsonArray& studies, const JsonArray& noticedPurposes = {});
  // The integration wish list, as entries of "integrationId", "title", "status" and "voteCount". Votes are kept for the
  // one account: a vote beyond the allowance is refused with 409 "vote_limit", and one for an id that is not listed
  // with 404.
  void offerIntegrations(const JsonArray& entries, int maxActiveVotes = 3);
  // Publishes a persona: the version endpoint answers with this version and ETag, or 304 to that ETag, and the
  // persona endpoint with the body.
  void publishPersona(const QString& key, const Json& body, const QString& version, const QString& etag);

 private:
  HttpResponse guestSession();

  FakeIdentityProvider identityProvider_;
  int guests_ = 0;
  int tokens_ = 0;
};

}  // namespace tavi
