#include "app/desktop/app_lock.h"
#include "app/desktop/login_item_client.h"
#include "app/desktop/notification_client.h"
#include "app/desktop/window_clients.h"
#include "app/state/testing/controller_rig.h"
#include "base/channels/deep_link.h"
#include "base/channels/login_item.h"
#include "base/channels/notifications.h"
#include "base/channels/window_control.h"
#include "base/testing/testing.h"
#include "platform/testing/fake_desktop.h"

namespace tavi {
namespace {

using testing::ElementsAre;

TEST(HostNavigation, KeepsAPairingLinkForTheConnectionsPaneAndDropsOthers) {
  const auto [hostSide, appSide] = Messenger::connectedPair();
  MethodChannel host(hostSide, channels::deep_link::kName);
  host.on("ready", [&](const Json&) { host.invoke("openUrl", "https://elsewhere.test/?session=a&secret=b"); });
  HostNavigation navigation(appSide, "app.example.test");
  drainEvents();
  EXPECT_EQ(navigation.takePendingRoute(), std::nullopt);

  ASSERT_TRUE(waitFor(host.invoke("openUrl", "korvia://pair?session=a&secret=b")));
  EXPECT_EQ(navigation.takePendingRoute(), AppRoute::connections);
  EXPECT_EQ(navigation.takePendingPairingLink(), (ToolPairingLink{"a", "b"}));
  EXPECT_EQ(navigation.takePendingPairingLink(), std::nullopt);
}

TEST(NotificationClient, AsksAgainAfterARefusalButNotAfterAGrant) {
  ControllerRig rig;
  int asked = 0;
  std::vector<Json> delivered;
  MethodChannel host(rig.hostSide, channels::notifications::kName);
  host.handle("requestAuthorization", [&](const Json&) { return Json(++asked > 1); });
  host.on("deliver", [&](const Json& arguments) { delivered.push_back(arguments["title"]); });
  HostNavigation navigation(rig.appSide, {});
  NotificationClient client(rig.appSide, navigation);

  for (const bool granted : {false, true, true}) {
    EXPECT_EQ(waitFor(client.requestSystemNotifications(rig->settings())), granted);
    EXPECT_EQ(rig->settings().isOn(AppFlag::systemNotificationsEnabled), granted);
  }
  drainEvents();
  EXPECT_EQ(asked, 2);
  EXPECT_THAT(delivered, ElementsAre(Json("Tavi notifications on")));
}

TEST(LoginItemClient, IsUnavailableWithoutAHostAndPassesOnItsRefusal) {
  const auto [hostSide, appSide] = Messenger::connectedPair();
  LoginItemClient client(appSide);
  EXPECT_EQ(waitFor(client.readLoginItemStatus()), LoginItemStatus::unavailable);

  MethodChannel host(hostSide, channels::login_item::kName);
  host.handle("setEnabled", [](const Json&) { return ChannelError{"toggle-failed", "Read-only home"}; });
  EXPECT_EQ(waitFor(client.setLoginItemEnabled(true)).error().message, "Read-only home");
}

TEST(WindowControlClient, SendsALockOnceUnlessItWasLost) {
  const auto [hostSide, appSide] = Messenger::connectedPair();
  WindowControlClient client(appSide);
  client.setWindowResizeLocked(true, 700);
  drainEvents();

  std::vector<Json> heights;
  MethodChannel host(hostSide, channels::window_control::kName);
  host.on("setResizeLocked", [&](const Json& arguments) { heights.push_back(arguments["targetHeight"]); });
  client.setWindowResizeLocked(true, 800);
  client.setWindowResizeLocked(true, 900);
  drainEvents();
  EXPECT_THAT(heights, ElementsAre(Json(800.0)));
}

TEST(AppLock, IsTurnedOnOnlyByWhoeverCanOpenIt) {
  platform::FakeSecretStore secrets;
  platform::FakeAuthenticator authenticator;
  AppLock lock(secrets, authenticator);
  using enum platform::Authentication;
  for (const auto answer : {unavailable, refused, granted}) {
    authenticator.answer = answer;
    EXPECT_EQ(waitFor(lock.setEnabled(true)).ok(), answer == granted);
    EXPECT_EQ(waitFor(lock.isEnabled()), answer == granted);
  }
  secrets.failWrites = true;
  EXPECT_FALSE(waitFor(lock.setEnabled(false)));
}

}  // namespace
}  // namespace tavi
