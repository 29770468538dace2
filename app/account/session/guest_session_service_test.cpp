#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kRefresh[] = "POST /auth/refresh";
constexpr char kProviderToken[] = "POST /oauth2/token";

struct GuestSession : testing::Test, AccountRig {
  ApiResult<QString> token() { return waitFor(account->session.readAccessToken()); }
  AccountStatus status() { return waitFor(account->sessionStore.readAccountStatus()); }

  CapturedLog log;
};

TEST(SessionPayload, FindsItsExpiry) {
  const DateTime now = DateTime::utc(2025);
  const auto expiry = [&](const Json& json) { return SessionPayload::fromJson(json, now).expiry; };
  EXPECT_EQ(expiry(R"({"expiresIn": "3600"})"_json), now + 1h);
  EXPECT_EQ(expiry(R"({"expiresIn": 3600, "expiresAt": "2030-01-01T00:00:00Z"})"_json), DateTime::utc(2030));
  EXPECT_EQ(expiry(JsonObject{{"token", fakeJwt({{"exp", 86400}})}}), DateTime::utc(1970, 1, 2));
  EXPECT_GT(expiry(R"({"expiresIn": 9223372036854775807})"_json), now);
  EXPECT_EQ(expiry(R"({"token": "opaque", "expiresIn": 1.5})"_json), std::nullopt);
}

TEST(SystemLanguageCode, IsTheLanguageAlone) {
  for (auto [name, code] : {std::pair{"de_CH", "de"}, {" PT-br", "pt"}, {"C", "c"}, {"", "en"}, {"_US", "en"}})
    EXPECT_EQ(systemLanguageCode(name), code);
}

TEST_F(GuestSession, LastsAcrossLaunchesAndIsRefreshedOnceShortlyBeforeItExpires) {
  EXPECT_EQ(*token(), "guest-token-1");
  restart();
  EXPECT_EQ(*token(), "guest-token-1");

  clock.advance(1h - 30s);
  backend.answerOnce(kRefresh, R"({"token": "fresh"})"_json);
  std::vector<Task<ApiResult<QString>>> callers;
  for (int i = 0; i < 3; ++i) callers.push_back(account->session.readAccessToken());
  for (const auto& answer : waitFor(whenAll(std::move(callers)))) EXPECT_EQ(*answer, "fresh");
  EXPECT_EQ(backend.routes(), (QStringList{"POST /auth/guest", kRefresh}));
  EXPECT_EQ(keychainItem(SessionKey::guestRefreshToken), "guest-refresh-1");
}

TEST_F(GuestSession, IsReplacedOnlyWhenTheBackendRefusesItForGood) {
  ASSERT_TRUE(token());
  clock.advance(2h);
  for (const int passing : {503, 408, 429, 200}) {
    backend.answerOnce(kRefresh, {}, passing);
    EXPECT_FALSE(token()) << passing;
  }
  backend.setOnline(false);
  EXPECT_FALSE(token());
  backend.setOnline(true);
  restart();
  secrets.failReads = true;
  EXPECT_FALSE(token());
  EXPECT_EQ(status().installationId, "unavailable");
  secrets.failReads = false;
  EXPECT_EQ(status().userId, "guest-1");

  backend.answerOnce(kRefresh, {}, 401);
  EXPECT_TRUE(token());
  EXPECT_EQ(status().userId, "guest-2");
  EXPECT_FALSE(log.contains("guest-refresh") || log.contains("guest-token"));
}

// The names are those of items already in users' Keychains.
TEST(SessionStoreNames, KeepOnlyThePlainCharactersOfTheBackendsAddress) {
  platform::FakeSecretStore secrets;
  const struct {
    QString address;
    QString name;
  } cases[] = {
      {"https://api.example.com", "kAcsUserId__https___api.example.com_auth_guest"},
      {"http://127.0.0.1:8080/v1?a=b&c~d", "kAcsUserId__http___127.0.0.1_8080_v1_a_b_c_d_auth_guest"},
      {QString::fromUtf8("https://\u00fcn\u00ef.example/\U0001F600"), "kAcsUserId__https____n_.example___auth_guest"},
      {"", "kAcsUserId___auth_guest"},
  };
  for (const auto& [address, name] : cases) {
    const SessionStore store({.apiBaseUrl = address}, secrets);
    EXPECT_EQ(store.namespacedSessionKey("kAcsUserId"), name) << address.toStdString();
  }
}

TEST_F(GuestSession, BelongsToItsBackend) {
  ASSERT_TRUE(token());
  const QString installationId = status().installationId;
  const FakeBackend other;
  config.apiBaseUrl = other.url();
  restart();
  EXPECT_EQ(status().status, "none");
  EXPECT_EQ(status().installationId, installationId);
}

TEST_F(GuestSession, StandsInForALinkedSessionWithoutTakingItsUserId) {
  provider.tokenExpiry = clock.now() + 1h;
  ASSERT_TRUE(signIn().linked);
  clock.advance(2h);
  provider.tokenExpiry = clock.now() + 1h;

  provider.answerOnce(kProviderToken, {}, 503);
  EXPECT_EQ(*token(), "guest-token-1");
  EXPECT_TRUE(status().isLinked);
  EXPECT_EQ(status().userId, "user-ada");
  EXPECT_EQ(status().userType, "kinde");

  EXPECT_EQ(jwtExpiry(*token()), provider.tokenExpiry);
  EXPECT_EQ(keychainItem(SessionKey::refreshToken), "refresh-2");

  clock.advance(2h);
  provider.answerOnce(kProviderToken, {}, 400);
  EXPECT_EQ(*token(), "guest-token-2");
  EXPECT_EQ(status().status, "guest");
}

TEST_F(GuestSession, TheCoachHasAnIdEvenWithoutABackend) {
  config.apiBaseUrl.clear();
  restart();
  const QString id = waitFor(account->session.coachUserId());
  EXPECT_EQ(secrets.items["kUserId"], id);
  restart();
  EXPECT_EQ(waitFor(account->session.coachUserId()), id);
}

}  // namespace
}  // namespace tavi
