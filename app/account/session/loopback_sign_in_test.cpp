#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kRegister[] = "POST /auth/register";

struct SignIn : testing::Test, AccountRig {
  AccountStatus status() { return waitFor(account->sessionStore.readAccountStatus()); }

  // Starts an attempt whose browser the test plays by hand.
  Future<AccountLinkOutcome> begin() {
    const auto remember = [this](const QString& url) { authorization = decodeQuery(url.section('?', 1)); };
    return scope.share(account->signIn.linkAccount({.openBrowser = remember, .cancelSignal = cancel.future()}));
  }
  QString callbackUrl() const { return *queryValue(authorization, "redirect_uri"); }
  HttpResult<HttpResponse> visit(const QString& url) { return waitFor(browser.send({.url = url})); }

  QueryParameters authorization;
  Promise<> cancel;
  HttpClient browser;
  TaskScope scope;
};

TEST_F(SignIn, LinksTheGuestEndToEnd) {
  account->usage.applyUsageConsent(true);
  ASSERT_EQ(waitFor(account->session.ensureUserId()), "guest-1");
  const AccountLinkOutcome outcome = signIn();
  EXPECT_TRUE(outcome.linked);
  EXPECT_EQ(outcome.message, std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return !provider.pages.empty(); }));
  EXPECT_TRUE(provider.pages[0].body.contains("Signed in — you can close this window."));

  const SeenRequest registration = backend.last(kRegister);
  EXPECT_EQ(registration.headers.value("Authorization"), "Bearer " + *keychainItem(SessionKey::token));
  EXPECT_EQ(registration.json(), Json(JsonObject{{"email", "ada@example.test"},
                                                 {"identity_sub", "ada"},
                                                 {"identity_provider", "kinde"},
                                                 {"installation_id", status().installationId},
                                                 {"entryPoint", "macos-app"},
                                                 {"guest_token", "guest-refresh-1"},
                                                 {"id_token", keychainItem(SessionKey::idToken)}}));
  EXPECT_EQ(account->usage.distinctId(), "user-ada");

  restart();
  EXPECT_TRUE(status().isLinked);
  EXPECT_EQ(status().userId, "user-ada");
  EXPECT_EQ(status().accountServiceUserId, "acs-ada");
}

TEST_F(SignIn, TheFirstIdentityKeepsTheGuestsIdUnlessTheBackendNamesOne) {
  waitFor(account->session.ensureUserId());
  backend.answer(kRegister, "ok");
  EXPECT_TRUE(signIn().linked);
  EXPECT_EQ(settings.valueOf(account->sessionStore.namespacedSessionKey("kinde_user_map_ada")), "guest-1");
  EXPECT_EQ(status().userId, "guest-1");
}

TEST_F(SignIn, AnotherIdentityLeavesNoTraceUntilTheUserSwitches) {
  ASSERT_TRUE(signIn().linked);
  const JsonObject settingsBefore = settings.values();
  provider.subject = "bob";
  bool switches = false;
  SignInPrompts prompts = browserPrompts();
  prompts.confirmSwitch = [&](const PendingAccountLink& link) {
    EXPECT_EQ(link.previousUserId + " " + link.identity.userId, "user-ada user-bob");
    return readyTask(switches);
  };

  EXPECT_EQ(waitFor(account->signIn.linkAccount(prompts)).message, "This Mac stays on its current account.");
  EXPECT_FALSE(status().isLinked);
  EXPECT_EQ(keychainItem(SessionKey::userId), "user-ada");
  EXPECT_EQ(settings.values(), settingsBefore);

  switches = true;
  EXPECT_TRUE(waitFor(account->signIn.linkAccount(prompts)).linked);
  EXPECT_EQ(status().userId, "user-bob");
}

TEST_F(SignIn, AFailedExchangeOrRegistrationChangesNothing) {
  waitFor(account->session.ensureUserId());
  status();
  const auto itemsBefore = secrets.items;
  provider.answerOnce("POST /oauth2/token", {}, 400);
  EXPECT_TRUE(signIn().message->startsWith("Token exchange failed (400). If this is a redirect-URI error"));
  provider.answerOnce("POST /oauth2/token", JsonObject());
  EXPECT_EQ(signIn().message, "No access token in response.");
  backend.answerOnce(kRegister, {}, 500);
  EXPECT_TRUE(signIn().message->startsWith("Signed in, but we couldn't finish"));
  EXPECT_EQ(secrets.items, itemsBefore);
  EXPECT_TRUE(settings.values().empty());
}

TEST_F(SignIn, OnlyTheCallbackEndsTheWaitAndOnlyAGoodOneSaysSignedIn) {
  const std::tuple<bool, const char*, const char*> cases[] = {
      {false, "code=c", "State mismatch in OAuth callback."},
      {true, "error=access_denied", "access_denied"},
      {true, "error=x&error_description=Not+you", "Not you"},
      {true, "code=", "No code."},
  };
  for (const auto& [hasRightState, query, message] : cases) {
    const auto attempt = begin();
    EXPECT_EQ(visit(callbackUrl().replace("kinde_callback", "favicon.ico"))->status, 404);
    const QString state = hasRightState ? *queryValue(authorization, "state") : "forged";
    EXPECT_TRUE(visit(fmt("{}?state={}&{}", callbackUrl(), state, query))->body.contains("Sign-in failed"));
    EXPECT_EQ(waitFor(attempt).message, message);
  }
  EXPECT_TRUE(provider.requests().empty());
}

TEST_F(SignIn, GivingUpClosesTheListener) {
  const auto late = begin();
  clock.advance(15min);
  EXPECT_EQ(waitFor(late).message, "Timed out waiting for the browser sign-in.");

  const auto cancelled = begin();
  cancel.resolve();
  EXPECT_EQ(waitFor(cancelled).message, std::nullopt);
  EXPECT_FALSE(visit(callbackUrl()));
}

TEST_F(SignIn, ATakenPortIsReported) {
  const auto squatter = HttpServer::listen(0, {});
  config.signInPort = (*squatter)->port();
  restart();
  EXPECT_EQ(signIn().message,
            fmt("Port {} is in use — close the other sign-in attempt and try again.", config.signInPort));
}

}  // namespace
}  // namespace tavi
