#include "tests/fakes/fake_identity_provider.h"

#include "base/crypto.h"

namespace tavi {
namespace {

constexpr char kCode[] = "authorization-code";

QString field(const QueryParameters& parameters, const char* name) {
  return queryValue(parameters, name).value_or(QString());
}

}  // namespace

QString fakeJwt(const JsonObject& claims) { return "e30." + base64Url(Json(claims).dump()) + ".unsigned"; }

FakeIdentityProvider::FakeIdentityProvider() {
  answerWith("GET /oauth2/auth", [this](const SeenRequest& request) { return authorize(request.query); });
  answerWith("POST /oauth2/token", [this](const SeenRequest& request) {
    if (accepts(request.form())) return HttpResponse::json(newTokens());
    return HttpResponse::json(JsonObject{{"error", "invalid_grant"}}, 400);
  });
}

void FakeIdentityProvider::openInBrowser(const QString& url) {
  tabs_.start([this, url]() -> Task<> {
    const auto page = co_await browser_.send({.url = url});
    pages.push_back(page.valueOr({.status = 0}));
  });
}

HttpResponse FakeIdentityProvider::authorize(const QueryParameters& query) {
  authorization_ = query;
  const QString back = withQuery(field(query, "redirect_uri"), {{"code", kCode}, {"state", field(query, "state")}});
  return {302, {{"Location", back}}};
}

bool FakeIdentityProvider::accepts(const QueryParameters& form) const {
  if (field(form, "grant_type") == "refresh_token") return field(form, "refresh_token") == fmt("refresh-{}", issued_);
  return field(form, "code") == kCode && field(form, "client_id") == field(authorization_, "client_id") &&
         field(form, "redirect_uri") == field(authorization_, "redirect_uri") &&
         base64Url(sha256(field(form, "code_verifier").toLatin1())) == field(authorization_, "code_challenge");
}

Json FakeIdentityProvider::newTokens() {
  JsonObject access{{"sub", subject}, {"jti", ++issued_}};
  if (tokenExpiry) access.set("exp", tokenExpiry->millisecondsSinceEpoch() / 1000);
  return JsonObject{{"access_token", fakeJwt(access)},
                    {"refresh_token", fmt("refresh-{}", issued_)},
                    {"id_token", fakeJwt({{"sub", subject}, {"email", subject + "@example.test"}})}};
}

}  // namespace tavi
