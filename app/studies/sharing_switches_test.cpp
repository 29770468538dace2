#include <QDir>

#include "app/account/testing/account_rig.h"
#include "app/studies/consent_presentation.h"
#include "app/studies/consent_services.h"
#include "app/studies/grant_records.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using Switches = std::set<ConsentSwitch>;

struct Sharing : testing::Test, AccountRig {
  Switches active() const { return switches.activeConsentSwitches({}); }
  JsonObject onDisk() const { return ModelStoreFile::read(settings.path())->values(); }

  // A file where the settings folder should be.
  void breakSettingsFile() const {
    QDir(folder.path("settings")).removeRecursively();
    folder.write("settings", "");
  }

  ConsentServices consents{*account, "DE"};
  SharingSwitches& switches = consents.switches;
};

TEST_F(Sharing, TheCoachStandsOnSyncAndTheJournalOnTheCoach) {
  using S = ConsentSwitch;
  ASSERT_TRUE(switches.setJournalInCoachContext(true));
  EXPECT_EQ(active(), Switches());

  ASSERT_TRUE(switches.grantCloudCoach());
  EXPECT_EQ(active(), (Switches{S::sync, S::coach}));
  EXPECT_EQ(switches.syncWanted().revision(), 1u);
  EXPECT_EQ(onDisk()["consent_cloud_sync_grant"], R"({"grantedAtUtc": "2025-03-05T12:00:00.000Z"})"_json);

  ASSERT_TRUE(switches.setJournalInCoachContext(true));
  EXPECT_EQ(onDisk()["consent_cloud_coach_grant"]["scopes"],
            R"(["signals:read", "timeline:read", "reflections:read"])"_json);
  ASSERT_TRUE(switches.revokeCloudCoachGrant());
  EXPECT_EQ(active(), Switches{S::sync});

  ASSERT_TRUE(switches.grantCloudCoach() && switches.setJournalInCoachContext(true));
  EXPECT_TRUE(waitFor(switches.turnOffCloudSync()));
  EXPECT_TRUE(onDisk().empty());
  EXPECT_TRUE(backend.requests().empty());
}

TEST_F(Sharing, ACoachRecordAloneReadsAsASyncGrant) {
  settings.setValues({{"consent_cloud_sync_grant", true}, {"consent_cloud_coach_grant", JsonObject()}});
  EXPECT_EQ(Json(readCloudSyncGrant(settings)), R"({"grantedAtUtc": null, "migratedFrom": "coach"})"_json);
  EXPECT_TRUE(switches.cloudCoachGranted());
}

TEST_F(Sharing, AFailedWriteNeverLeavesMoreSharingOn) {
  const CapturedLog log;
  ASSERT_TRUE(switches.grantCloudCoach());
  breakSettingsFile();
  EXPECT_FALSE(switches.setJournalInCoachContext(true));
  EXPECT_FALSE(switches.reflectionsShared());
  EXPECT_FALSE(waitFor(switches.turnOffCloudSync()));
  EXPECT_FALSE(switches.grantCloudSync());
  EXPECT_FALSE(switches.expressUsageConsent(true));
  EXPECT_EQ(active(), Switches());
  EXPECT_FALSE(account->usage.isEnabled());
  EXPECT_EQ(switches.syncWanted().revision(), 1u);
}

TEST_F(Sharing, CountsArePresumedOnlyWhereThatIsAllowedAndUntilAnswered) {
  ASSERT_TRUE(saveCountsBasis(settings, CountsRow::history, ConsentBasis::presumed));
  const HistoryCoverage history{.importSources = {"codex"}};
  for (const char* region : {"DE", "GB", ""})
    EXPECT_EQ(ConsentServices(*account, region).switches.activeConsentSwitches(history), Switches()) << region;

  ConsentServices elsewhere(*account, "US");
  EXPECT_EQ(elsewhere.switches.activeConsentSwitches(history),
            (Switches{ConsentSwitch::history, ConsentSwitch::usage}));
  EXPECT_FALSE(account->usage.isEnabled());
  ASSERT_TRUE(elsewhere.switches.expressUsageConsent(false) && elsewhere.switches.expressHistoryCounts());
  EXPECT_EQ(elsewhere.switches.activeConsentSwitches(history), Switches());
}

TEST_F(Sharing, PartlyCoveredHistoryShowsOnButIsNotFullyOn) {
  HistoryCoverage history{.importSources = {"codex", "cursor"}, .consentSources = StoreIds{"codex"}};
  EXPECT_EQ(switches.activeConsentSwitches(history), Switches{ConsentSwitch::history});
  EXPECT_FALSE(switches.historyRowOn(history));
  history.consentSources->insert("cursor");
  EXPECT_TRUE(switches.historyRowOn(history));
}

TEST_F(Sharing, TheBenchmarkYesAndItsOfferAreOnlyRecorded) {
  ASSERT_TRUE(switches.benchmarkOffer(true));
  const Json acceptedAt = onDisk()["benchmark_invite_accepted_at"];
  EXPECT_EQ(acceptedAt, Json("2025-03-05T12:00:00.000"));
  clock.advance(1h);
  ASSERT_TRUE(switches.benchmarkOffer(true));
  EXPECT_EQ(onDisk()["benchmark_invite_accepted_at"], acceptedAt);
  EXPECT_EQ(switches.revision(), 1u);
  ASSERT_TRUE(switches.benchmarkOffer(false));
  EXPECT_FALSE(onDisk().contains("benchmark_invite_accepted_at"));

  ASSERT_TRUE(switches.benchmarkInvite());
  clock.advance(1h);
  ASSERT_TRUE(switches.benchmarkInvite());
  EXPECT_EQ(onDisk()["benchmark_offer_seen_at"], Json("2025-03-05T13:00:00.000"));
  EXPECT_EQ(switches.revision(), 3u);
  EXPECT_TRUE(backend.requests().empty());
}

TEST(ConsentPresentation, WordsRefusalsAndPlacesSwitches) {
  EXPECT_EQ(historySourcesPhrase({}), "nothing");
  EXPECT_EQ(historySourcesPhrase({"git", "copilot_cli", "vscode"}), "copilot_cli, Git and VS Code");
  EXPECT_EQ(historyRefusalMessage({{.status = 422, .unknownStores = {"zed", "cursor", "claude_code"}}}),
            "Korvia cannot take Claude Code, Cursor and zed history yet, so nothing was sent.");
  EXPECT_EQ(historyRefusalMessage({{.status = 400}}), "Korvia turned this down, so nothing was sent.");
  EXPECT_EQ(historyRefusalMessage({{.status = 500}}), std::nullopt);

  auto points = consentSceneLayout({ConsentSwitch::history, ConsentSwitch::sync});
  EXPECT_EQ(points[ConsentSwitch::sync], QPointF(226, 536));
  EXPECT_EQ(points[ConsentSwitch::history], QPointF(226, 496));
  EXPECT_EQ(points[ConsentSwitch::coach], QPointF(261, 605));
}

}  // namespace
}  // namespace tavi
