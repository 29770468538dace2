#include "host/host.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

#include "base/channels/activity.h"
#include "base/channels/calendar.h"
#include "base/channels/clipboard_image.h"
#include "base/channels/deep_link.h"
#include "base/channels/local_llm.h"
#include "base/channels/login_item.h"
#include "base/channels/notifications.h"
#include "base/channels/session_activity.h"
#include "base/channels/window_control.h"
#include "base/testing/testing.h"
#include "host/testing/fake_desktop.h"

namespace tavi::host {
namespace {

using platform::SessionEvent;

class HostTest : public testing::Test {
 protected:
  ChannelReply call(const QString& channel, const QString& method, Json arguments = {}) {
    return waitFor(MethodChannel(ends.second, channel).invoke(method, std::move(arguments)));
  }

  // Collects what the host sends.
  void record(const QString& channel, const QString& method) {
    listeners.emplace_back(ends.second, channel).on(method, [this](const Json& value) { heard.push_back(value); });
  }
  Json takeHeard() {
    drainEvents();
    return std::exchange(heard, {});
  }

  const ScratchHome home;
  FakeDesktop desktop;
  const std::pair<Messenger, Messenger> ends = Messenger::connectedPair();
  int quits = 0;
  Host host{ends.first, desktop.services(), [this] { ++quits; }};
  std::deque<MethodChannel> listeners;
  JsonArray heard;
};

TEST_F(HostTest, RefusesBadArguments) {
  for (const auto& [channel, method, arguments, code] : {
           std::tuple{channels::window_control::kName, "setResizeLocked", R"({"locked":1})"_json, "bad-args"},
           {channels::notifications::kName, "deliver", R"({"body":"b"})"_json, "bad-args"},
           {channels::calendar::kName, "eventsBetween", R"({"fromMillis":0})"_json, "bad-args"},
           {channels::login_item::kName, "setEnabled", R"({"enabled":"true"})"_json, "bad-args"},
           {channels::clipboard_image::kName, "writePng", Json(7), "bad-args"},
           {channels::clipboard_image::kName, "writePng", Json("bm90IGFuIGltYWdl"), "decode-failed"},
           {channels::local_llm::kName, "generate", Json(), "INVALID_ARGS"},
           {channels::local_llm::kName, "generate", "{}"_json, "NOT_IMPLEMENTED"},
           {channels::local_llm::kName, "generate", R"({"provider":"appleIntelligence"})"_json,
            "APPLE_INTELLIGENCE_UNAVAILABLE"},
       }) {
    const ChannelReply reply = call(channel, method, arguments);
    ASSERT_FALSE(reply) << method;
    EXPECT_EQ(reply.error().code, code) << method;
  }
}

TEST_F(HostTest, LocksTheWindowWithinTheScreen) {
  MainWindow& window = host.window();
  const QSize minimum = window.minimumSize();
  const int top = window.geometry().top();
  ASSERT_TRUE(call(channels::window_control::kName, "setResizeLocked", R"({"locked":true,"targetHeight":500})"_json));
  EXPECT_EQ(window.geometry().top(), top);
  EXPECT_EQ(window.minimumHeight(), 500);
  EXPECT_EQ(window.maximumHeight(), 500);
  ASSERT_TRUE(call(channels::window_control::kName, "setResizeLocked", R"({"locked":true,"targetHeight":1e9})"_json));
  EXPECT_TRUE(window.screen()->availableGeometry().contains(window.geometry()));
  ASSERT_TRUE(call(channels::window_control::kName, "setResizeLocked", R"({"locked":false})"_json));
  EXPECT_EQ(window.minimumSize(), minimum);
}

TEST_F(HostTest, ANotificationsClickOpensItsRoute) {
  record(channels::notifications::kName, "openRoute");
  ASSERT_TRUE(call(channels::notifications::kName, "deliver", R"({"title":"t","body":"b","route":7})"_json));
  ASSERT_TRUE(call(channels::notifications::kName, "deliver", R"({"title":"t","body":"b","route":"day_close"})"_json));
  EXPECT_FALSE(desktop.notifications.shown.at(0).onClick);
  desktop.notifications.shown.at(1).onClick();
  EXPECT_EQ(takeHeard(), R"(["day_close"])"_json);
  EXPECT_TRUE(host.window().isVisible());
}

TEST_F(HostTest, LinksWaitUntilTheAppIsReady) {
  record(channels::deep_link::kName, "openUrl");
  host.openUrls({"korvia://a", "korvia://b"});
  EXPECT_EQ(takeHeard(), "[]"_json);
  ASSERT_TRUE(call(channels::deep_link::kName, "ready"));
  host.openUrls({"korvia://c"});
  EXPECT_EQ(takeHeard(), R"(["korvia://a","korvia://b","korvia://c"])"_json);
}

TEST_F(HostTest, IsActiveOnlyInFrontWithTheScreensAwake) {
  record(channels::session_activity::kName, "activeChanged");
  for (const auto event : {SessionEvent::screenSaverStarted, SessionEvent::resignedActive, SessionEvent::locked,
                           SessionEvent::screenSaverStopped, SessionEvent::becameActive}) {
    desktop.session.events.emit(event);
  }
  EXPECT_EQ(takeHeard(), "[false,false,false,true]"_json);
}

TEST_F(HostTest, GivesTheEarliestEventsAndAtLeastOne) {
  desktop.calendar.events = {{"Late", DateTime::fromMilliseconds(9000), DateTime::fromMilliseconds(9500)},
                             {"", DateTime::fromMilliseconds(1000), DateTime::fromMilliseconds(2000)}};
  EXPECT_EQ(*call(channels::calendar::kName, "eventsBetween", R"({"fromMillis":0,"toMillis":1e4,"limit":0})"_json),
            R"([{"title":"Busy","startMillis":1000,"endMillis":2000,"isAllDay":false,"availability":"busy",
                 "attendeeCount":0}])"_json);
  desktop.calendar.available = false;
  EXPECT_EQ(*call(channels::calendar::kName, "requestAccess"), "denied");
}

TEST_F(HostTest, ReportsALoginItemThatCouldNotBeChanged) {
  EXPECT_EQ(*call(channels::login_item::kName, "setEnabled", R"({"enabled":true})"_json), "enabled");
  desktop.loginItem.failure = Error{"Read-only"};
  EXPECT_EQ(call(channels::login_item::kName, "setEnabled", R"({"enabled":false})"_json).error().message, "Read-only");
}

TEST_F(HostTest, PutsAnImageOnTheClipboard) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer png;
  image.save(&png, "PNG");
  EXPECT_EQ(*call(channels::clipboard_image::kName, "writePng", QString::fromLatin1(png.data().toBase64())), true);
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(3, 2));
}

TEST_F(HostTest, ReportsActivityOnlyWhileTheAppListens) {
  const auto keepKind = [this](const Json& event) {
    heard.push_back(event["bundleId"].isNull() ? event["kind"] : event["bundleId"]);
  };
  auto listener = std::make_unique<EventListener>(ends.second, channels::activity::kName, keepKind);
  desktop.clock.advance(61s);
  desktop.windows.activations.emit({});
  desktop.session.events.emit(SessionEvent::willSleep);
  EXPECT_EQ(takeHeard(), R"(["started","heartbeat","unknown","willSleep"])"_json);
  listener.reset();
  drainEvents();
  EXPECT_EQ(desktop.clock.pendingTimers(), 0u);
}

}  // namespace
}  // namespace tavi::host
