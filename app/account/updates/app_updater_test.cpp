#include "app/account/updates/app_updater.h"

#include "base/testing/fake_clock.h"
#include "base/testing/testing.h"
#include "tests/fakes/scripted_server.h"

namespace tavi {
namespace {

constexpr char kAppcast[] = R"(<?xml version="1.0"?>
<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle" version="2.0"><channel>
  <item><title>1.10</title><link>https://example.test/releases/1.10</link>
    <enclosure url="https://example.test/a" sparkle:version="110" sparkle:shortVersionString="1.10.0"/></item>
  <item><title>1.9</title><link>javascript:alert(1)</link><sparkle:version>1.9.3</sparkle:version></item>
  <item><title>No version</title></item>
</channel></rss>)";

HttpResponse xml(const char* body) { return {.headers = {{"Content-Type", "application/xml"}}, .body = body}; }

TEST(AppUpdater, OffersANewerVersionFromTheChosenFeedAsALink) {
  EXPECT_EQ(newestInAppcast(kAppcast), (AvailableUpdate{"1.10.0", "https://example.test/releases/1.10"}));
  EXPECT_TRUE(versionIsOlder("1.9", "1.10"));
  EXPECT_TRUE(versionIsOlder("1.4", "1.4.1"));
  EXPECT_FALSE(versionIsOlder("1.10.0", "1.10.0"));
  EXPECT_FALSE(versionIsOlder("v1", "2"));

  ScriptedServer server;
  server.answerOnce("GET /releases/appcast-beta.xml", xml(kAppcast));
  server.answerOnce("GET /releases/appcast.xml", xml("<rss><channel><item><sparkle:version/></item></channel></rss>"));
  FakeClock clock("2025-03-05T12:00"_at);
  AppUpdater updater({.updateUrl = server.url()}, clock, "1.9.3");
  updater.configureFeed(true);
  updater.configureFeed(true);
  EXPECT_EQ(updater.betaLabel(), "BETA");
  clock.advance(1s);
  EXPECT_EQ(server.requests().size(), 0u);
  clock.advance(1s);
  ASSERT_TRUE(waitUntil([&] { return updater.available().has_value(); }));
  EXPECT_EQ(updater.available()->version, "1.10.0");
  EXPECT_EQ(server.count("GET /releases/appcast-beta.xml"), 1);

  updater.configureFeed(false);
  EXPECT_FALSE(waitFor(updater.checkForUpdates()));
  EXPECT_EQ(updater.available(), std::nullopt);
  EXPECT_FALSE(updater.checking());
}

TEST(AppUpdater, WithNoHostNeverChecks) {
  FakeClock clock("2025-03-05T12:00"_at);
  AppUpdater updater({}, clock, "0.1.0");
  updater.configureFeed(false);
  EXPECT_EQ(clock.pendingTimers(), 0u);
  EXPECT_FALSE(waitFor(updater.checkForUpdates()));
  EXPECT_FALSE(updater.checking());
}

}  // namespace
}  // namespace tavi
