#include "app/account/account_services.h"
#include "app/model/testing/check_in_builder.h"
#include "app/readings/patterns/check_ins/sample_data.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/profile/different_account_dialog.h"
#include "app/screens/profile/profile_pane.h"
#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

TEST(Profile, SignsInThroughTheBrowserAndCanGiveUp) {
  ServicesRig rig;
  FakeBackend& backend = rig.connectBackend();
  UiDriver ui = rig.show(ProfilePane{});
  for (const int attempt : {1, 2}) {
    ASSERT_TRUE(ui.waitFor("Sign in"));
    ui.tap("Sign in");
    ASSERT_TRUE(waitUntil([&] { return rig.launcher.opened.size() == attempt; }));
    if (attempt == 1) ui.tap("Cancel");
  }
  backend.identityProvider().openInBrowser(rig.launcher.opened.last());
  EXPECT_TRUE(ui.waitFor("Signed in"));
}

TEST(Profile, OnlyAClearYesSwitchesTheAccount) {
  ServicesRig rig;
  UiDriver ui = rig.show(ProfilePane{});
  TaskScope scope;
  for (const QString answer : {"Don't switch", "", "Switch account"}) {
    const Future<bool> switches =
        scope.share(showDifferentAccountDialog(ui.contextOf("Account"), {"user-1", {.userId = "user-2"}}));
    ui.settle();
    EXPECT_TRUE(ui.has("You just signed in as: user-2"));
    ui.saveScreenshot("profile-different-account");
    answer.isEmpty() ? ui.press(Qt::Key_Escape) : ui.tap(answer);
    ui.settle();
    EXPECT_EQ(waitFor(switches), answer == "Switch account");
  }
}

TEST(Profile, TheLockComesOnOnlyAfterASuccessfulProof) {
  using enum platform::Authentication;
  for (const platform::Authentication answer : {granted, refused, unavailable}) {
    ServicesRig rig;
    rig.authenticator.answer = answer;
    UiDriver ui = rig.show(ProfilePane{});
    ASSERT_TRUE(ui.waitFor("Not signed in"));
    ui.tap("Lock Tavi at launch");
    if (answer == refused) EXPECT_TRUE(ui.waitFor(byTextPart("The lock stays off")));
    ui.pump(1s);
    EXPECT_EQ(waitFor(rig.services().appLock.isEnabled()), answer == granted);
    EXPECT_EQ(rig.authenticator.attempts, answer == unavailable ? 0 : 1);
  }
}

TEST(Profile, SampleDataReplacesTheRecordOnlyAfterAsking) {
  ServicesRig rig;
  rig.onboard({.interferenceNotch = InterferenceNotch::suggest});
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(rig.clock.now()).rated(4)});
  rig.saveScreenshots("profile", ProfilePane{},
                      {.prepare = [](UiDriver& ui) { EXPECT_TRUE(ui.waitFor("Not signed in")); }});
  UiDriver ui = rig.show(ProfilePane{});
  ui.tap(byKey("load-ostel"));
  EXPECT_TRUE(ui.has(byTextPart("takes the place of your 1 check-in")));
  ui.tap("Cancel");
  ui.settle();
  EXPECT_EQ(rig->checkIns().earliestFirst().size(), 1u);

  for (const auto& [set, checkIns] : {std::pair{"standardWeek", 9u}, {"ostel", 60u}, {"retryStorm", 17u}}) {
    ui.tap(byKey(fmt("load-{}", set)));
    ui.tap("Replace my record");
    ui.settle();
    ASSERT_EQ(rig->checkIns().earliestFirst().size(), checkIns) << set;
    EXPECT_LT(rig->checkIns().earliestFirst().back().at, rig.clock.today().midnight());
    EXPECT_EQ(rig->profile().interferenceLine().notch, InterferenceNotch::suggest);
    ui.pump(6s);
  }
}

}  // namespace
}  // namespace tavi
