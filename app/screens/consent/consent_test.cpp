#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/consent/consent_dialogs.h"
#include "app/screens/consent/consent_switch_panel.h"
#include "app/studies/consent_services.h"
#include "app/studies/grant_records.h"
#include "base/files.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

constexpr char kActive[] = "GET /api/consent/active";

QByteArray settingsBytes(ScreenRig& rig) { return readFile(rig.store.settings().path()).valueOr({}); }

struct ConsentPanel : testing::Test {
  ConsentPanel() { rig.onboard(); }

  UiDriver showPanel(Brightness brightness = Brightness::dark) {
    return rig.show(ConsentSwitchPanel{.surface = "settings"} | padding(24) | ScrollView{}, {900, 1400}, brightness);
  }
  SharingSwitches& switches() { return rig->consents().switches; }

  ScreenRig rig;
};

TEST_F(ConsentPanel, AFreshInstallHasEverythingOffAndSendsNothing) {
  UiDriver ui = showPanel();
  EXPECT_EQ(ui.textsIn(byKey("consent-hub-preamble")), QStringList{"Everything is off until you turn it on."});
  EXPECT_FALSE(ui.has(byKey("consent-maximise-tavi-count")));
  EXPECT_TRUE(ui.has(byLabel("Would send if you turn it on")));
  EXPECT_FALSE(ui.isChecked(byKey("consent-maximise-tavi-switch")));
  EXPECT_TRUE(ui.has("Choose what to share"));
  EXPECT_FALSE(ui.has("Cloud sync"));

  ui.tap("Choose what to share");
  EXPECT_TRUE(ui.has("Turn on Cloud sync first."));
  EXPECT_TRUE(ui.has("Nothing imported yet."));
  EXPECT_FALSE(ui.isEnabled(byLabel("Give the Coach context")));
  EXPECT_FALSE(ui.isEnabled(byLabel("Include my journal")));
}

TEST_F(ConsentPanel, EveryConsentDialogSendsAndStoresNothingWhenDismissed) {
  UiDriver ui = showPanel();
  ui.tap("Choose what to share");
  const QByteArray before = settingsBytes(rig);
  const auto dismiss = [&](const Finder& control, const char* title, bool byEscape) {
    ui.tap(control);
    ASSERT_TRUE(ui.waitFor(title));
    if (byEscape)
      ui.press(Qt::Key_Escape);
    else
      ui.tapAt({4, 4});
    ui.settle();
    EXPECT_FALSE(ui.has(title));
  };
  dismiss(byLabel("Cloud sync"), "Turn on cloud sync?", true);
  dismiss(byLabel("Cloud sync"), "Turn on cloud sync?", false);
  dismiss(byKey("consent-maximise-tavi-switch"), "Turn on these 2?", true);
  ui.tap(byKey("consent-maximise-tavi-switch"));
  ASSERT_TRUE(ui.waitFor("Turn on these 2?"));
  ui.tap("Not now");
  ui.settle();
  EXPECT_FALSE(switches().cloudSyncGranted());
  EXPECT_EQ(settingsBytes(rig), before);
}

TEST_F(ConsentPanel, SyncIsAskedForAndThenLetsTheCoachAndTheJournalOn) {
  UiDriver ui = showPanel();
  ui.tap("Choose what to share");
  ui.tap(byLabel("Cloud sync"));
  ASSERT_TRUE(ui.waitFor("Turn on cloud sync?"));
  EXPECT_TRUE(ui.has(byTextPart("never a chat")));
  ui.tap("Turn on");
  ui.settle();
  EXPECT_TRUE(switches().cloudSyncGranted());
  EXPECT_EQ(ui.textsIn(byKey("consent-maximise-tavi-count")), QStringList{"1 of 2"});
  EXPECT_TRUE(ui.has("Turn on Give the Coach context first."));

  ui.tap(byLabel("Give the Coach context"));
  ASSERT_TRUE(ui.waitFor("Grant the Coach access?"));
  EXPECT_TRUE(ui.has("Scopes: signals:read, timeline:read"));
  EXPECT_TRUE(ui.has(byTextPart("Your journal has nothing to summarise yet")));
  ui.tap("Allow");
  ui.settle();
  EXPECT_TRUE(switches().cloudCoachGranted());
  EXPECT_TRUE(ui.isChecked(byKey("consent-maximise-tavi-switch")));
  ui.tap(byLabel("Include my journal"));
  EXPECT_TRUE(switches().reflectionsShared());

  ui.tap(byLabel("Cloud sync"));
  ui.settle();
  EXPECT_FALSE(switches().cloudSyncGranted());
  EXPECT_FALSE(readJournalInCoachScope(rig.store.settings()));
}

TEST_F(ConsentPanel, ASwitchThatCouldNotBeStoredSaysSo) {
  ASSERT_TRUE(switches().grantCloudCoach());
  UiDriver ui = showPanel();
  ui.tap("Choose what to share");
  rig.breakSettingsFile();
  ui.tap(byLabel("Include my journal"));
  EXPECT_FALSE(switches().reflectionsShared());
  EXPECT_TRUE(ui.has(byTextPart("That was not saved.")));
}

TEST_F(ConsentPanel, TheGroupTurnsOnWhatItListsAfterOneQuestion) {
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(rig.clock.now().plusDays(-1)).rated(4).mood(23, 8)});
  UiDriver ui = showPanel();
  ui.tap(byKey("consent-maximise-tavi-switch"));
  ASSERT_TRUE(ui.waitFor("Turn on these 2?"));
  EXPECT_TRUE(ui.has("Your journal text stays off. It is a separate switch."));
  EXPECT_FALSE(ui.has(byTextPart("\"tavi-context-pack")));
  ui.tap(byKey("maximise-tavi-show-pack"));
  EXPECT_TRUE(ui.has("Hide what the Coach would get"));
  EXPECT_TRUE(ui.has(byTextPart("tavi-context-pack/v2")));
  ui.tap("Turn on 2");
  ui.settle();
  EXPECT_TRUE(switches().cloudSyncGranted());
  EXPECT_TRUE(switches().cloudCoachGranted());
  EXPECT_FALSE(readJournalInCoachScope(rig.store.settings()));
  EXPECT_TRUE(ui.has(byLabel("Sending now")));

  ui.tap(byKey("consent-maximise-tavi-switch"));
  ui.settle();
  EXPECT_FALSE(switches().cloudSyncGranted());
  EXPECT_FALSE(switches().cloudCoachGranted());
}

// Without an account service nothing leaves: a switch that is on says it cannot send rather than that it sends.
TEST_F(ConsentPanel, WithoutAnAccountServiceNoSwitchSaysItIsSending) {
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"claude_code"}));
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    UiDriver ui = showPanel(brightness);
    EXPECT_TRUE(ui.has("No account service is set up for this copy of Tavi, so none of these can send."));
    ui.tap("Choose what to share");
    if (!switches().cloudSyncGranted()) {
      ui.tap(byLabel("Cloud sync"));
      ASSERT_TRUE(ui.waitFor("Turn on cloud sync?"));
      ui.tap("Turn on");
      ui.settle();
    }
    ASSERT_TRUE(switches().cloudSyncGranted());
    // Only the legend's own dots carry these.
    EXPECT_EQ(ui.count(byLabel("Sending now")), 1);
    EXPECT_EQ(ui.count(byLabel("Some inside are sending")), 1);
    ui.saveScreenshot(fmt("consent-no-service-{}", brightness == Brightness::light ? "light" : "dark"));
  }
}

// The usage row's dot says "sending now" only while events really go out: with a usage service and a yes said.
TEST_F(ConsentPanel, TheUsageRowSaysItSendsOnlyWhileEventsGoOut) {
  ASSERT_TRUE(switches().expressUsageConsent(true));
  for (const bool service : {false, true}) {
    if (service) rig.connectBackend();
    UiDriver ui = showPanel(service ? Brightness::light : Brightness::dark);
    ui.tap("Choose what to share");
    EXPECT_TRUE(ui.isChecked(byLabel("How you use Tavi")));
    // The legend's own dot is one of them.
    EXPECT_EQ(ui.count(byLabel("Sending now")), service ? 2 : 1) << service;
    EXPECT_EQ(ui.has("Nothing is sent: no usage service is set up for this copy of Tavi."), !service);
    ui.saveScreenshot(fmt("consent-usage-{}", service ? "service-light" : "no-service-dark"));
  }
}

// A history grant that could not even be asked for, with no account service or no session to ask under, says so.
TEST_F(ConsentPanel, AHistoryGrantThatCouldNotBeMadeSaysNothingWasSent) {
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"claude_code"}));
  for (const bool online : {false, true}) {
    if (online) rig.connectBackend().answer("POST /auth/guest", {}, 503);
    UiDriver ui = showPanel(online ? Brightness::dark : Brightness::light);
    ui.tap("Choose what to share");
    ui.tap(byLabel("Send imported history"));
    EXPECT_TRUE(ui.waitFor("That did not go through, so nothing was sent. Try again.")) << online;
    ui.saveScreenshot(fmt("consent-history-grant-not-made-{}", online ? "dark" : "light"));
    EXPECT_FALSE(ui.isChecked(byLabel("Send imported history")));
    EXPECT_TRUE(ui.isEnabled(byLabel("Send imported history")));
  }
}

struct ConsentPanelOnline : ConsentPanel {
  ConsentPanelOnline() {
    backend.answer(kActive, R"([{"consentType": 507, "id": "a/b", "metadataJson": "{\"sources\": [\"claude_code\"]}"},
                                {"consentType": "HistoricalImport", "id": "c",
                                 "metadataJson": "{\"sources\": [\"codex\"]}"}])"_json);
    backend.answer("POST /api/consent/a%2Fb/revoke", JsonObject());
    backend.answer("POST /api/consent/c/revoke", JsonObject());
    backend.enrolInStudies({});
    EXPECT_TRUE(rig->history().saveHistoryImportSources({"claude_code", "codex", "cursor"}));
  }

  FakeBackend& backend = rig.connectBackend();
};

TEST_F(ConsentPanelOnline, AConfirmedWithdrawalSendsEveryRevokeAfterThePanelHasGone) {
  {
    UiDriver ui = showPanel();
    ui.tap("Choose what to share");
    ASSERT_TRUE(ui.waitFor("Add 1 more source"));
    EXPECT_TRUE(ui.isChecked(byLabel("Send imported history")));

    ui.tap(byLabel("Send imported history"));
    ASSERT_TRUE(ui.waitFor("Turn off and delete what was sent?"));
    const Promise<> held = backend.hold("POST /api/consent/a%2Fb/revoke");
    ui.tap(byKey("history-revoke-confirm"));
    ASSERT_TRUE(waitUntil([&] { return backend.count("POST /api/consent/a%2Fb/revoke") == 1; }));
    held.resolve();
  }
  EXPECT_TRUE(waitUntil([&] { return backend.count("POST /api/consent/c/revoke") == 1; }));
}

TEST_F(ConsentPanelOnline, ReadsEachListOnceHowEverOftenItIsBuilt) {
  UiDriver ui = showPanel();
  ui.tap("Choose what to share");
  ASSERT_TRUE(ui.waitFor("Add 1 more source"));
  ui.tap("Hide these");
  ui.tap("Choose what to share");
  ui.settle();
  EXPECT_EQ(backend.count(kActive), 1);
  EXPECT_EQ(backend.count("GET /api/me/org-studies"), 1);
  EXPECT_EQ(backend.count("GET /api/me/noticed-purposes"), 1);
}

TEST_F(ConsentPanelOnline, AFailedReadKeepsTheHistoryRowOnAndRevocable) {
  EXPECT_EQ(rig->historyUpload().workSignalsActive(), std::nullopt);
  UiDriver ui = showPanel();
  ui.tap("Choose what to share");
  ASSERT_TRUE(ui.waitFor("Add 1 more source"));
  EXPECT_EQ(rig->historyUpload().workSignalsActive(), false);
  backend.answer(kActive, {}, 503);
  waitFor(rig->historyUpload().fetchActiveConsents());
  ui.settle();
  EXPECT_TRUE(ui.isChecked(byLabel("Send imported history")));
  EXPECT_TRUE(ui.isEnabled(byLabel("Send imported history")));
  EXPECT_EQ(rig->historyUpload().workSignalsActive(), false);

  backend.answer(kActive, R"([{"consentType": 505, "id": "w"}])"_json);
  waitFor(rig->historyUpload().fetchActiveConsents());
  EXPECT_EQ(rig->historyUpload().workSignalsActive(), true);
}

TEST_F(ConsentPanelOnline, AGrantThatLeavesASourceUncoveredShowsNoFailure) {
  backend.answer("POST /api/consent/odc/grant", JsonObject());
  UiDriver ui = showPanel();
  ui.tap("Choose what to share");
  ASSERT_TRUE(ui.waitFor("Add 1 more source"));
  ui.tap("Add 1 more source");
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /api/consent/odc/grant") == 1; }));
  ui.settle();
  EXPECT_TRUE(ui.has("Add 1 more source"));
  EXPECT_FALSE(ui.has(byTextPart("nothing was sent")));

  backend.answer("POST /api/consent/odc/grant", R"({"unknownStores": ["cursor"]})"_json, 422);
  ui.tap("Add 1 more source");
  EXPECT_TRUE(ui.waitFor("Korvia cannot take Cursor history yet, so nothing was sent."));
}

// Opens the benchmark's question, as the panel does while Cloud sync is off.
struct BenchmarkJoinOpener {
  std::shared_ptr<std::optional<bool>> answer;
  static StatePtr createState();
};

class BenchmarkJoinOpenerState final : public State<BenchmarkJoinOpener> {
  Widget build(Context&) override {
    return TextButton{.label = "Open", .onPressed = [this] { tasks().start(open()); }};
  }
  Task<> open() {
    const auto answer = widget().answer;
    *answer = co_await confirmBenchmarkJoin(context(), TaviControllerScope::read(context()), "hub");
  }
};

StatePtr BenchmarkJoinOpener::createState() { return std::make_unique<BenchmarkJoinOpenerState>(); }

TEST_F(ConsentPanelOnline, TheBenchmarkJoinsOnlyWithBothBoxesTicked) {
  const auto answer = std::make_shared<std::optional<bool>>();
  UiDriver ui = rig.show(BenchmarkJoinOpener{answer});
  const QByteArray before = settingsBytes(rig);
  backend.forgetRequests();
  ui.tap("Open");
  ASSERT_TRUE(ui.waitFor("Join the benchmark?"));
  EXPECT_FALSE(ui.isEnabled(byKey("benchmark-join-confirm")));
  ui.tap("Help build the benchmark");
  EXPECT_FALSE(ui.isEnabled(byKey("benchmark-join-confirm")));
  ui.tap("Turn on Cloud sync");
  EXPECT_TRUE(ui.isEnabled(byKey("benchmark-join-confirm")));
  ui.tap("Help build the benchmark");
  EXPECT_FALSE(ui.isEnabled(byKey("benchmark-join-confirm")));
  ui.tap("Not now");
  ui.settle();
  EXPECT_EQ(*answer, false);
  EXPECT_TRUE(backend.requests().empty());
  EXPECT_EQ(settingsBytes(rig), before);

  ASSERT_TRUE(switches().grantCloudSync());
  ui.tap("Open");
  ASSERT_TRUE(ui.waitFor("Join the benchmark?"));
  EXPECT_FALSE(ui.has("Turn on Cloud sync"));
  ui.tap("Help build the benchmark");
  EXPECT_TRUE(ui.isEnabled(byKey("benchmark-join-confirm")));
}

TEST_F(ConsentPanelOnline, EveryOtherConsentDialogSendsAndStoresNothingWhenDismissed) {
  ASSERT_TRUE(switches().grantCloudSync());
  ASSERT_TRUE(waitUntil([&] { return !rig->sync().isRunning(); }));
  UiDriver ui = showPanel();
  ui.tap("Choose what to share");
  ASSERT_TRUE(ui.waitFor("Add 1 more source"));
  ui.settle();
  const QByteArray before = settingsBytes(rig);
  backend.forgetRequests();
  for (const bool byEscape : {true, false}) {
    for (const auto& [control, title] : {std::pair{byLabel("Give the Coach context"), "Grant the Coach access?"},
                                         {byLabel("Send imported history"), "Turn off and delete what was sent?"}}) {
      ui.tap(control);
      ASSERT_TRUE(ui.waitFor(title));
      if (byEscape)
        ui.press(Qt::Key_Escape);
      else
        ui.tapAt({4, 4});
      ui.settle();
      EXPECT_FALSE(ui.has(title));
    }
  }
  EXPECT_TRUE(backend.requests().empty());
  EXPECT_EQ(settingsBytes(rig), before);
  EXPECT_FALSE(switches().cloudCoachGranted());
  EXPECT_TRUE(ui.isChecked(byLabel("Send imported history")));
}

TEST_F(ConsentPanelOnline, TheBenchmarkQuestionDismissedJoinsNothing) {
  const auto answer = std::make_shared<std::optional<bool>>();
  UiDriver ui = rig.show(BenchmarkJoinOpener{answer});
  const QByteArray before = settingsBytes(rig);
  backend.forgetRequests();
  for (const bool byEscape : {true, false}) {
    ui.tap("Open");
    ASSERT_TRUE(ui.waitFor("Join the benchmark?"));
    ui.tap("Turn on Cloud sync");
    ui.tap("Help build the benchmark");
    if (byEscape)
      ui.press(Qt::Key_Escape);
    else
      ui.tapAt({4, 4});
    ui.settle();
    EXPECT_EQ(*answer, false);
  }
  EXPECT_TRUE(backend.requests().empty());
  EXPECT_EQ(settingsBytes(rig), before);
}

TEST_F(ConsentPanel, SyncAsksFirstAndThenEveryHeartbeatSends) {
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(rig.clock.now().plusDays(-1)).rated(4).mood(23, 8)});
  FakeBackend& backend = rig.connectBackend();
  constexpr char kPush[] = "POST /v1/sustain-axes";
  rig.start();
  UiDriver ui = showPanel();
  ui.tap("Choose what to share");
  ui.tap(byLabel("Cloud sync"));
  ASSERT_TRUE(ui.waitFor("Turn on cloud sync?"));
  rig.clock.advance(5min);
  ui.settle();
  EXPECT_EQ(backend.count(kPush), 0);

  ui.tap("Turn on");
  ASSERT_TRUE(waitUntil([&] { return backend.count(kPush) == 1 && !rig->sync().isRunning(); }));
  rig.clock.advance(5min);
  EXPECT_TRUE(waitUntil([&] { return backend.count(kPush) == 2; }));
}

TEST_F(ConsentPanel, Screenshots) {
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(rig.clock.now().plusDays(-1)).rated(4).mood(23, 8)});
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"claude_code", "codex"}));
  const Widget panel =
      ConsentSwitchPanel{.surface = "settings", .onOpenConnections = [] {}} | padding(24) | ScrollView{};
  rig.saveScreenshots("consent-panel", panel, {.widths = {900}, .height = 1500, .prepare = [](UiDriver& ui) {
                                                 ui.tap("Choose what to share");
                                                 ui.tap("What your paired tools send, and what lives on your phone");
                                                 ui.tap("Exactly what is sent");
                                                 ui.settle();
                                               }});
  const auto dialog = [&](const QString& name, std::function<void(UiDriver&)> open) {
    rig.saveScreenshots(name, panel, {.widths = {900}, .height = 900, .prepare = [open](UiDriver& ui) {
                                        ui.tap("Choose what to share");
                                        open(ui);
                                        ui.settle();
                                      }});
  };
  dialog("consent-sync-dialog", [](UiDriver& ui) { ui.tap(byLabel("Cloud sync")); });
  dialog("consent-turn-on-dialog", [](UiDriver& ui) {
    ui.tap(byKey("consent-maximise-tavi-switch"));
    ui.settle();
    ui.tap(byKey("maximise-tavi-show-pack"));
  });
  rig.saveScreenshots("consent-benchmark-dialog", BenchmarkJoinOpener{std::make_shared<std::optional<bool>>()},
                      {.widths = {900}, .prepare = [](UiDriver& ui) {
                         ui.tap("Open");
                         ui.settle();
                       }});
  ASSERT_TRUE(switches().grantCloudSync());
  dialog("consent-coach-dialog", [](UiDriver& ui) { ui.tap(byLabel("Give the Coach context")); });
}

TEST_F(ConsentPanelOnline, TurnOffScreenshot) {
  const Widget panel = ConsentSwitchPanel{.surface = "settings"} | padding(24) | ScrollView{};
  rig.saveScreenshots("consent-turn-off-dialog", panel, {.widths = {900}, .prepare = [](UiDriver& ui) {
                                                           ui.tap("Choose what to share");
                                                           ASSERT_TRUE(ui.waitFor("Add 1 more source"));
                                                           ui.tap(byLabel("Send imported history"));
                                                           ui.settle();
                                                         }});
}

}  // namespace
}  // namespace tavi
