#include "app/screens/dashboard/aims_pieces.h"

#include "app/screens/common/testing/services_rig.h"
#include "app/studies/consent_services.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

ExperimentCardModel proposalAsk(const QString& id, const char* slug) {
  const WorkRemedy& remedy = *remedyBySlug(QString(slug));
  return {.id = id,
          .title = remedy.title,
          .proposal = ExperimentProposal{
              .move = remedy, .value = {.metric = WorkTargetMetric::commitsPerDay, .value = 2, .window = "last week"}}};
}

class AimsPieces : public testing::Test {
 protected:
  AimsPieces() { rig.onboard(); }

  DashboardBuild buildFor(DashboardRange range) { return {rig.controller(), range, actions, rig.clock.today()}; }

  ServicesRig rig{"2025-03-05T12:00"_at};
  DashboardActions actions;
};

TEST_F(AimsPieces, ANewProposalInThePlaceOfTheOldStartsUnticked) {
  ValueNotifier<QString> shown{"2025-02-24"};
  UiDriver ui = rig.show(Watch{shown, [&] {
                                 return experimentAskCard(shown.value() == "2025-02-24"
                                                              ? proposalAsk("loop-2025-02-24", "commit-at-green")
                                                              : proposalAsk("loop-2025-03-03", "sequence-the-plan"),
                                                          {});
                               }});
  ui.tap(byKey("move-weekly-notice"));
  shown.set("2025-03-03");
  ui.settle();
  ui.tap("Accept");
  EXPECT_EQ(rig->notices().weeklyNoticeArmed(), false);
  EXPECT_EQ(answeredMoves(rig->plans().moveResponses()).front().slug, "sequence-the-plan");
}

TEST_F(AimsPieces, ChangesTriedSaysWhenTheLoopCouldNotBeRead) {
  FakeBackend& backend = rig.connectBackend();
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  ASSERT_TRUE(rig->plans().acceptProposal("loop-2025-02-24",
                                          proposalAsk("loop-2025-02-24", "commit-at-green").proposal.value()));
  backend.answer("GET /v1/work-loop/history", {}, 503);
  std::ignore = waitFor(rig->telemetry().syncWorkLoopHistory());
  UiDriver ui = rig.show(changesTriedPanel(buildFor(DashboardRange::month)));
  EXPECT_TRUE(ui.has("One try, on 5 Mar."));
  EXPECT_TRUE(ui.has("The weekly loop’s tries could not be fetched, so they are not counted here."));
  EXPECT_FALSE(changesTriedPanel(buildFor(DashboardRange::today)));
}

TEST_F(AimsPieces, TheKeptBirdShowsWhileALabelIsStored) {
  EXPECT_FALSE(keptBirdPanel(buildFor(DashboardRange::week)));
  ASSERT_TRUE(rig->aims().keepChronotypeLabel({.bird = ChronotypeBird::owl, .keptAt = rig.clock.now()}));
  UiDriver ui = rig.show(keptBirdPanel(buildFor(DashboardRange::week)));
  ui.tap("Delete this label");
  ui.settle();
  ui.tap("Delete");
  ui.settle();
  EXPECT_EQ(rig->aims().chronotypeLabel(), std::nullopt);
}

}  // namespace
}  // namespace tavi
