#include "app/import/testing/agent_home.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/settings/interference_panel.h"
#include "app/screens/settings/settings_pane.h"
#include "app/store/opening/cipher_key.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct Settings : testing::Test {
  Settings() {
    rig.onboard();
    rig.secrets.items[kTaviStoreCipherKey] = mintCipherKey();
  }

  ServicesRig rig;
};

TEST_F(Settings, SwitchesAreStoredAndAFailureIsSaid) {
  UiDriver ui = rig.show(SettingsPane{});
  for (const char* control : {"Light", "Menu-bar item", "Floating gauges", "Notifications", "Launch at login"})
    ui.tap(control);
  ui.settle();
  EXPECT_EQ(rig->settings().themeMode(), ThemeMode::light);
  EXPECT_FALSE(rig->settings().isOn(AppFlag::menuBarEnabled));
  EXPECT_TRUE(rig->settings().isOn(AppFlag::gaugesHudVisible));
  EXPECT_TRUE(rig->settings().isOn(AppFlag::systemNotificationsEnabled));
  EXPECT_EQ(rig.loginItem.current, LoginItemStatus::enabled);

  rig.loginItem.failure = Error{"Read-only"};
  ui.tap("Launch at login");
  EXPECT_TRUE(ui.waitFor("Could not change this setting."));
}

TEST_F(Settings, AStudyJoinFromTheCommandLineIsConfirmedHere) {
  UiDriver ui = rig.show(SettingsPane{});
  ui.tap(byKey("study-join-confirm-open"));
  ASSERT_TRUE(ui.waitFor(byKey("study-join-code-field")));
  EXPECT_FALSE(ui.isEnabled(byKey("study-join-look-up")));
  ui.tap(byKey("study-join-cancel"));
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("study-join-confirm-dialog")));
}

TEST_F(Settings, TheFilmsNamesAreSwitchedAndTheFilmCanBeOfferedAgain) {
  UiDriver ui = rig.show(SettingsPane{});
  EXPECT_FALSE(ui.has(byKey("settings-reveal-offer-again")));
  ui.tap("Show project names");
  EXPECT_FALSE(rig->settings().showProjectNames());
  EXPECT_EQ(rig.store.settings().valueOf("reveal_show_repo_names"), Json(false));

  ASSERT_TRUE(rig->settings().markRevealSeen(true));
  ui.pump();
  ui.tap("Offer it again");
  EXPECT_FALSE(rig->settings().isOn(AppFlag::importRevealSeen));
  EXPECT_FALSE(ui.has(byKey("settings-reveal-offer-again")));
}

TEST_F(Settings, MovingTheLineRefinesTheModelAndRewritesTheWording) {
  writeSampleHistories(rig.clock.today());
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"claude_code", "codex", "cursor"}));
  waitFor(rig->history().runHistoryImport());
  UiDriver ui = rig.show(SettingsPane{});
  EXPECT_TRUE(ui.has("“Context switching between tools”, marked on the days it turned up."));
  EXPECT_TRUE(ui.has("Give Tavi calendar access"));
  EXPECT_FALSE(ui.has("Connect a chat workspace"));

  ui.tap("Offer things to try, where I already am.");
  EXPECT_FALSE(rig->settings().isOn(AppFlag::systemNotificationsEnabled));
  ui.tap("Tell me when something looks off.");
  ui.tap("Weekly review only");
  EXPECT_TRUE(rig->settings().isOn(AppFlag::systemNotificationsEnabled));
  EXPECT_TRUE(ui.has("The window for “Deep coding blocks” went unheld."));

  StartingModel expected = exampleStartingModel(rig.clock.now());
  expected.interferenceNotch = InterferenceNotch::interrupt;
  expected.reflectionCadence = ReflectionCadence::weeklyOnly;
  for (const char* field : {"interference_line", "reflection_cadence"})
    expected.fieldStatus[field] = FieldStatus::refined;
  EXPECT_EQ(rig->profile().startingModel(), expected);
  rig.saveScreenshots("settings", SettingsPane{.onRerunOnboarding = [] {}},
                      {.height = 2500, .prepare = &UiDriver::settle});
}

TEST_F(Settings, TheInterferencePanelStacksWhenNarrowAndSaysWhenNothingIsSettled) {
  const InterferencePanel panel{
      .rows = {{"Meetings", "Not visible.", InferredRowKind::declined, DeclinedRemedy::grantCalendar}},
      .onLineChanged = [](InterferenceNotch) {}};
  for (const double width : {640, 639}) {
    UiDriver ui = rig.show(panel, {width, 900});
    EXPECT_EQ(ui.rectOf(byKey("interference-notches")).top() == 0, width == 640);
    EXPECT_TRUE(ui.has(byTextPart("your record settled none of it")));
    EXPECT_FALSE(ui.has("NOTHING ARRIVES. IT WAITS WHERE YOU LOOK"));
    EXPECT_FALSE(ui.has("Give Tavi calendar access"));
  }
}

TEST_F(Settings, FurtherSectionsOfTheInterferencePanelAreReachedBySwitching) {
  const InterferencePanel panel{.onLineChanged = [](InterferenceNotch) {},
                                .extraSections = {{"Hours", Text{"9 to 5"}}}};
  UiDriver ui = rig.show(panel);
  EXPECT_TRUE(ui.has("Interference") && ui.has(byKey("interference-notches")) && !ui.has("9 to 5"));
  ui.saveScreenshot("settings-sections");
  ui.tap("Hours");
  EXPECT_TRUE(ui.has("9 to 5") && !ui.has(byKey("interference-notches")));
}

TEST_F(Settings, TheRecoveryKeyIsShownUntilConfirmedAndReplacedOnlyAfterAsking) {
  UiDriver ui = rig.show(SettingsPane{});
  ASSERT_TRUE(ui.waitFor("Create a Recovery Key"));
  ui.tap("Create a Recovery Key");
  ASSERT_TRUE(ui.waitFor(byKey("recovery-key")));
  const QString key = ui.textsIn(byKey("recovery-key")).first();
  ui.enterText(byKey("recovery-key-field"), "not the key");
  ui.tap("Confirm");
  EXPECT_TRUE(ui.has(byTextPart("That is not your Recovery Key")));
  ui.saveScreenshot("settings-recovery-key");
  ui.enterText(byKey("recovery-key-field"), key);
  ui.tap("Confirm");
  EXPECT_TRUE(ui.has("Your Recovery Key is confirmed"));
  EXPECT_FALSE(ui.has(key));

  const QByteArray manifest = *readFile(StorePaths().recoveryManifest());
  ui.tap("Replace key");
  ui.tap("Cancel");
  ui.settle();
  EXPECT_EQ(*readFile(StorePaths().recoveryManifest()), manifest);
}

TEST_F(Settings, ABackupComesBackAfterAskingAndOtherFilesAreRefused) {
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(rig.clock.now()).rated(4)});
  UiDriver ui = rig.show(SettingsPane{});
  ui.tap("Back up now");
  rig.storeCheckIns({});
  ui.tap("Back up now");
  EXPECT_TRUE(ui.has("Saved as korvia-backup-2025-03-05-2.json."));

  const auto restore = [&](const QString& name, const char* answer) {
    rig.launcher.chosenFile = userHomeDirectory() + "/Downloads/" + name;
    ui.tap("Choose a file…");
    ui.tap(answer);
    ui.settle();
    return rig->checkIns().earliestFirst().size();
  };
  EXPECT_EQ(restore("korvia-backup-2025-03-05.json", "Cancel"), 0u);
  EXPECT_EQ(restore("korvia-backup-2025-03-05.json", "Restore"), 1u);
  ASSERT_TRUE(writeFileAtomically(userHomeDirectory() + "/Downloads/other.json", "{}"));
  EXPECT_EQ(restore("other.json", "Restore"), 1u);
  EXPECT_TRUE(ui.has(byTextPart("The backup was not restored.")));
}

}  // namespace
}  // namespace tavi
