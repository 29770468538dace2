#include "app/import/testing/agent_home.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/consent/benchmark_invitation.h"
#include "app/screens/onboarding/onboarding_flow.h"
#include "app/studies/consent_services.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr QSizeF kUsualSize{1200, 840};
constexpr QSizeF kSmallestSize{880, 600};

void goToTheEnd(UiDriver& ui) {
  for (int step = 0; step < 10 && ui.has("Continue"); ++step) ui.tap("Continue");
}

void awaitImport(ServicesRig& rig, UiDriver& ui) {
  ASSERT_TRUE(waitUntil([&] { return !rig->history().importRunning(); }));
  ui.settle();
}

TEST(Onboarding, GetsToTheEndWithNoHistoryAndNoChoice) {
  ServicesRig rig;
  int finished = 0;
  UiDriver ui = rig.show(OnboardingFlow{.onFinished = [&] { ++finished; }}, kUsualSize);
  ui.settle();
  EXPECT_TRUE(ui.has("What may leave this Mac"));
  ui.tap("Continue");
  EXPECT_TRUE(ui.has("No agent history here yet"));
  ui.saveScreenshot("onboarding-empty");
  for (int step = 0; step < 7; ++step) ui.press(Qt::Key_Return);
  ui.settle();
  EXPECT_TRUE(ui.isIdle());
  EXPECT_FALSE(rig->profile().startingModel());
  ui.tap("Finish");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(rig->profile().startingModel(),
            (StartingModel{.completedAt = rig.clock.now(), .capturedAt = rig.clock.now()}));
}

TEST(Onboarding, ReadsOnlyWhatIsTickedAndOnlyOnceTheUserGoesOn) {
  ServicesRig rig;
  writeSampleHistories(rig.clock.today().plusDays(-1));
  UiDriver ui = rig.show(OnboardingFlow{}, kUsualSize);
  ui.tap("Continue");
  ui.tap("Cursor");
  EXPECT_FALSE(rig->history().importRunning());
  ui.tap("Continue");
  awaitImport(rig, ui);
  EXPECT_TRUE(ui.has("Your history is here"));
  EXPECT_EQ(rig->history().importedHistory().loadedStoreIds(), (StoreIds{"claude_code", "codex", "vscode"}));

  ui.tap("Back");
  for (const char* store : {"Claude Code", "Codex", "VS Code"}) ui.tap(store);
  ui.tap("Continue");
  EXPECT_TRUE(ui.has("What makes a good day?"));
  EXPECT_FALSE(rig->history().importRunning());
  EXPECT_FALSE(rig->history().weeklyRead().isEnabled());
}

TEST(Onboarding, StoresTheAnswersOfEveryStep) {
  for (const auto& [name, size, brightness] : {std::tuple{"dark", kUsualSize, Brightness::dark},
                                               {"light", kUsualSize, Brightness::light},
                                               {"small", kSmallestSize, Brightness::light}}) {
    ServicesRig rig;
    writeSampleHistories(rig.clock.today().plusDays(-1));
    UiDriver ui = rig.show(OnboardingFlow{}, size, brightness);
    const std::vector<QStringList> taps{
        {},
        {},
        {},
        {"Clear decisions", "Mental fatigue", "Context switching between tools", "Mental fatigue"},
        {"Protect deep work", "Reduce fragmentation", "Focus block"},
        {"Tell me when something looks off."},
        {"Weekly review only"},
        {},
        {"Count me in"},
        {}};
    for (std::size_t step = 0; step < taps.size(); ++step) {
      for (const QString& answer : taps[step]) ui.tap(answer);
      awaitImport(rig, ui);
      if (step == 3) EXPECT_TRUE(ui.has(byTextPart("different projects on a typical day")));
      ui.saveScreenshot(fmt("onboarding-{}-{}", name, step));
      ui.tap(byKey("onboarding-forward"));
    }
    const StartingModel model = rig->profile().startingModel().value();
    EXPECT_EQ(model.bestWorkMarkers, std::vector{BestWorkMarker::clearDecisions});
    EXPECT_EQ(model.primaryDerailers, std::vector{TaviDerailer::contextSwitching});
    EXPECT_EQ(model.currentIntention, TaviIntention::reduceFragmentation);
    EXPECT_EQ(model.protectionTarget, ProtectionTarget::morningFocus);
    EXPECT_EQ(model.interferenceNotch, InterferenceNotch::interrupt);
    EXPECT_EQ(model.reflectionCadence, ReflectionCadence::weeklyOnly);
    EXPECT_TRUE(rig->settings().isOn(AppFlag::systemNotificationsEnabled));
    EXPECT_TRUE(rig->consents().switches.benchmarkOfferAccepted());
  }
}

TEST(Onboarding, ReopenedItRefinesTheModelAndReadsNothingNew) {
  ServicesRig rig;
  writeSampleHistories(rig.clock.today());
  StartingModel model = exampleStartingModel(rig.clock.now() - elapsedDays(30));
  rig.onboard(model);
  UiDriver ui = rig.show(OnboardingFlow{.initialModel = model}, kUsualSize);
  ui.tap("Continue");
  EXPECT_FALSE(rig->history().importRunning());
  ui.tap("Steady energy");
  goToTheEnd(ui);
  ui.tap("Finish");
  model.bestWorkMarkers.push_back(BestWorkMarker::steadyEnergy);
  model.fieldStatus["best_work_markers"] = FieldStatus::refined;
  model.capturedAt = rig.clock.now();
  EXPECT_EQ(rig->profile().startingModel(), model);
}

TEST(Onboarding, AFirstRunAsksForConsentsFirstAndEndsWithTheBenchmarkAndTheAccount) {
  ServicesRig rig;
  UiDriver ui = rig.show(OnboardingFlow{}, kUsualSize);
  EXPECT_TRUE(ui.has("Everything is off until you turn it on."));
  EXPECT_FALSE(ui.has("Choose what to share"));
  EXPECT_FALSE(ui.has("What your paired tools send, and what lives on your phone"));
  EXPECT_TRUE(ui.has("Include my journal"));
  EXPECT_TRUE(ui.has("What your paired tools send"));
  ui.tap(byLabel("Cloud sync"));
  ASSERT_TRUE(ui.waitFor("Turn on cloud sync?"));
  ui.press(Qt::Key_Escape);
  ui.settle();
  EXPECT_FALSE(rig->consents().switches.cloudSyncGranted());

  goToTheEnd(ui);
  EXPECT_TRUE(ui.has("Keep your record beyond this Mac"));
  EXPECT_TRUE(ui.has("Finish"));
  ui.tap("Back");
  EXPECT_TRUE(ui.has(kBenchmarkInvitationTitle));
  EXPECT_FALSE(ui.has("Read about the benchmark"));
  EXPECT_TRUE(rig.store.settings().valueOf("benchmark_offer_seen_at").isString());
  ui.tap("Count me in");
  EXPECT_TRUE(rig->consents().switches.benchmarkOfferAccepted());
  ui.tap("Count me in");
  EXPECT_FALSE(rig->consents().switches.benchmarkOfferAccepted());
  ui.tap("Count me in");
  ui.saveScreenshot("onboarding-benchmark");
  ui.tap("Continue");
  ui.saveScreenshot("onboarding-account");
}

TEST(Onboarding, AFailedSaveKeepsTheAnswersAndSaysSo) {
  ServicesRig rig;
  UiDriver ui = rig.show(OnboardingFlow{.onFinished = [] { ADD_FAILURE(); }}, kUsualSize);
  ui.tap("Continue");
  ui.tap("Continue");
  ui.tap("Steady energy");
  goToTheEnd(ui);
  rig.breakJournal();
  ui.tap("Finish");
  EXPECT_TRUE(ui.has(byTextPart("Your answers could not be saved.")));
  ui.tap("Back");
  ui.tap("Back");
  EXPECT_TRUE(ui.has(byTextPart("steady energy")));
}

}  // namespace
}  // namespace tavi
