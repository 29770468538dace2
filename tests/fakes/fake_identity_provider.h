#pragma once

#include "base/http_client.h"
#include "tests/fakes/scripted_server.h"

namespace tavi {

// An unsigned JSON Web Token.
QString fakeJwt(const JsonObject& claims);

// An OAuth provider that signs `subject` in without asking. It gives tokens only for the right PKCE verifier and
// redirect URI, or for the latest refresh token.
class FakeIdentityProvider : public ScriptedServer {
 public:
  FakeIdentityProvider();

  // Follows the URL and its redirects as a browser would; the page that it ends on goes to `pages`.
  void openInBrowser(const QString& url);

  QString subject = "ada";
  std::optional<DateTime> tokenExpiry;  // Of the access tokens that it gives from now on.
  std::vector<HttpResponse> pages;

 private:
  HttpResponse authorize(const QueryParameters& query);
  bool accepts(const QueryParameters& form) const;
  Json newTokens();

  QueryParameters authorization_;
  int issued_ = 0;
  HttpClient browser_;
  TaskScope tabs_;
};

}  // namespace tavi
