#include "app/account/account_services.h"
#include "app/account/testing/pulse_fixtures.h"
#include "app/design/design.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/organisation/initiatives_section.h"
#include "app/screens/organisation/organisation_pane.h"
#include "app/screens/organisation/pulse_wave.h"
#include "app/screens/organisation/team_experiments_section.h"
#include "app/studies/organisation_text.h"
#include "app/studies/testing/initiative_fixtures.h"

namespace tavi {
namespace {

Widget page(Widget section) { return section | padding(18) | SurfaceCard{} | padding(24); }

TeamResultWindow window(DateTime start, DateTime end, std::optional<double> value, int recorded, bool low = false) {
  return {start, end, value, recorded, 10, low};
}

TEST(TeamExperimentText, SaysTheChangeTheCoverageAndTheStatus) {
  const DateTime a = DateTime::utc(2026, 8, 31, 12), b = DateTime::utc(2026, 9, 13, 12);
  EXPECT_EQ(teamChangeText({window(a, b, 7.2, 9), window(a, b, 5.1, 8)}), "Change: Down 2.1");
  EXPECT_EQ(teamChangeText({window(a, b, 0.18, 9), window(a, b, 0.09, 8)}), "Change: Down 0.09");
  EXPECT_EQ(teamChangeText({window(a, b, 1.001, 9), window(a, b, 1.004, 8)}), "Change: None");
  EXPECT_EQ(teamChangeText({window(a, b, 1, 9), window(a, b, 3, 8)}), "Change: Up 2");
  EXPECT_EQ(teamChangeText({window(a, b, std::nullopt, 0), window(a, b, 3, 8)}), "Change: No reading");
  EXPECT_EQ(teamLowCoverageText(window(a, b, 1, 1, true), "after"),
            "Low coverage: only 1 of 10 days after the change have a record. The figure is drawn from that day.");
  EXPECT_EQ(teamLowCoverageText(window(a, b, 1, 0, true), "before"),
            "Low coverage: no day before the change has a record.");

  TeamExperiment one{.id = "a", .teamName = "  "};
  EXPECT_EQ(teamStatusLine(TeamExperimentReadState::loaded, {one}, 0), "1 published by your team");
  EXPECT_EQ(teamStatusLine(TeamExperimentReadState::loaded, {one, one}, 1),
            "2 published by your team. 1 more could not be read by this version of the app.");
  EXPECT_EQ(teamStatusLine(TeamExperimentReadState::loaded, {}, 3),
            "3 of your team's experiments could not be read by this version of the app.");
}

TEST(TeamNote, KeepsAnEditWithinTheLimitByWholeCharacters) {
  EXPECT_EQ(trimmedLength("  ab  "), 2);
  EXPECT_EQ(limitTrimmedLength("abc", "abcd", 4), "abcd");
  EXPECT_EQ(limitTrimmedLength("abcd", "abcde", 4), "abcd");
  EXPECT_EQ(limitTrimmedLength("ab", "ab pasted text", 5), "ab pa");
  EXPECT_EQ(limitTrimmedLength("abcdef", "abcde", 4), "abcde");  // Deleting above the limit is never stuck.
  EXPECT_EQ(limitTrimmedLength("ab", "ab😀😀", 5), "ab😀");      // A character is never cut in two.
  EXPECT_EQ(limitTrimmedLength("abcd", "abcd   ", 4), "abcd   ");
}

TEST(TeamExperimentsSection, ShowsTheFixturesSharesOneThroughTheDialogAndTakesItBack) {
  FakeClock clock{DateTime::utc(2026, 10, 1, 9)};
  TeamExperimentsModel model{std::make_unique<TeamExperimentFixtures>(clock)};
  UiDriver ui(inAppFrame(page(TeamExperimentsSection{model})), {.size = {900, 2200}, .clock = &clock});
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has(byKey("team-experiment-toggle"));
  }));
  EXPECT_TRUE(ui.has("3 published by your team"));
  EXPECT_FALSE(ui.has("FIXTURE DATA"));
  ui.tap(byKey("team-experiment-toggle"));
  ui.settle();
  EXPECT_EQ(ui.count("FIXTURE DATA"), 3);
  EXPECT_TRUE(ui.has("Change: Down 2.1"));
  EXPECT_TRUE(ui.has("Before: 7.2, 31 Aug to 13 Sep 2026, 9 of 10 days recorded"));
  EXPECT_TRUE(ui.has(byKey("team-experiment-low-coverage-after")));
  EXPECT_TRUE(ui.has(byTextPart("once the window closes on 18 Oct 2026")));
  EXPECT_EQ(ui.count(byKey("team-experiment-share")), 2);

  ui.tap(byKey("team-experiment-share").at(0));
  ui.settle();
  ui.tap(byKey("team-share-cancel"));  // Keeping it to oneself closes the dialog and shares nothing.
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("team-share-confirm")));
  EXPECT_EQ(ui.count(byKey("team-experiment-share")), 2);
  ui.tap(byKey("team-experiment-share").at(0));
  ui.settle();
  EXPECT_TRUE(ui.has("Your result will be visible to Owner One and Owner Two. You can take it back."));
  EXPECT_FALSE(ui.isEnabled(byKey("team-share-confirm")));
  ui.enterText(byLabel("A note (optional)"), "  Reviews came earlier.  ");
  EXPECT_TRUE(ui.has("21/280"));
  ui.tap("Worked for me");
  ui.settle();
  ui.tap(byKey("team-share-confirm"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has(byKey("team-experiment-shared"));
  }));
  EXPECT_TRUE(ui.has("Shared with Owner One and Owner Two on 1 Oct 2026."));
  EXPECT_TRUE(ui.has("Your verdict: Worked for me"));
  EXPECT_TRUE(ui.has("Your note: Reviews came earlier."));
  ui.tap(byKey("team-experiment-retract"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return !ui.has(byKey("team-experiment-shared"));
  }));
}

TEST(TeamExperimentsSection, Screenshots) {
  FakeClock clock{DateTime::utc(2026, 10, 1, 9)};
  TeamExperimentsModel model{std::make_unique<TeamExperimentFixtures>(clock)};
  waitFor(model.refresh());
  waitFor(model.share("fixture-no-friday-deploys", teamShareDisclosure({"Owner One", "Owner Two"}),
                      "Fewer Friday fires.", TeamVerdict::workedForMe));
  saveScreenshots("team-experiments", page(TeamExperimentsSection{model}),
                  {.height = 1700, .clock = &clock, .prepare = [](UiDriver& ui) {
                     ui.tap(byKey("team-experiment-toggle"));
                     ui.settle();
                   }});
  saveScreenshots("team-share-dialog", page(TeamExperimentsSection{model}),
                  {.height = 1700, .clock = &clock, .prepare = [](UiDriver& ui) {
                     ui.tap(byKey("team-experiment-toggle"));
                     ui.settle();
                     ui.tap(byKey("team-experiment-share"));
                     ui.settle();
                     ui.tap("No difference");
                   }});
}

TEST(InitiativeText, SaysAWithheldResultAndAMovementWithinItsVariation) {
  InitiativeResult withheld{.scoredAtUtc = DateTime::utc(2026, 5, 1, 12),
                            .baselineValue = 3.0,
                            .outcome = "withheld",
                            .withheldReason = "baseline_withheld"};
  EXPECT_EQ(initiativeResultLines(withheld),
            (QStringList{"Scored on 1 May 2026.", "Withheld: the baseline was withheld.", "Frozen baseline: 3",
                         "The result covers the change and its announcement."}));
  InitiativeResult within{
      .scoredAtUtc = DateTime::utc(2026, 5, 1, 12), .value = 0.125, .delta = 2, .outcome = "within_own_variation"};
  EXPECT_EQ(initiativeResultLines(within)[2], "No material change against frozen baseline");
  EXPECT_EQ(initiativeResultLines(within)[1], "Result: 0.125");
  within.outcome = "moved_against_declared";
  within.delta = -2;
  EXPECT_EQ(initiativeResultLines(within)[2], "Down 2 against frozen baseline");
  EXPECT_EQ(initiativeDirectionLabel(""), "No direction declared");
  EXPECT_EQ(initiativeOutcomeLabel("sideways"), "An outcome this app does not recognise");
}

class InitiativesPane : public testing::Test {
 protected:
  InitiativesPane() {
    backend.answer("GET /api/me/initiatives",
                   JsonArray{quietFridaysInitiative("i1"), quietFridaysInitiative("i2", "x")});
  }

  ScreenRig rig;
  FakeBackend& backend = rig.connectBackend();
};

TEST_F(InitiativesPane, AdoptsAnInitiativeAsThePlanOnceAndKeepsOneNoLongerListed) {
  UiDriver ui = rig.show(page(InitiativesSection{rig->initiatives()}), {1000, 2400});
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has("2 published for you");
  }));
  ui.tap(byKey("initiative-toggle"));
  ui.settle();
  EXPECT_TRUE(ui.has("STATUS NOT RECOGNISED"));
  EXPECT_TRUE(ui.has("Unit: late-day share of active time") == false);  // It repeats the measure's label.
  EXPECT_TRUE(ui.has("Down 0.06 against frozen baseline"));
  EXPECT_EQ(ui.count(byKey("initiative-adopt")), 1);

  ui.tap(byKey("initiative-adopt"));
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart("This becomes your own Plan: \"Quiet Friday afternoons\".")));
  ui.tap("Adopt");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has(byKey("initiative-adopted"));
  }));
  EXPECT_TRUE(ui.has(byTextPart("In your Plan since 5 Mar 2025.")));
  const auto plan = rig->plans().activePlan();
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->planText, "Quiet Friday afternoons");
  EXPECT_EQ(plan->adoptedInitiativeId, "i1");
  EXPECT_EQ(plan->transitionReason, "Adopted from an initiative of Acme");
  EXPECT_TRUE(rig->adoptInitiative(*Initiative::fromJson(quietFridaysInitiative("i1"))));
  EXPECT_EQ(rig->plans().plans().size(), 1u);

  // No longer listed after a restart: the card stays, without a way to adopt it.
  backend.answer("GET /api/me/initiatives", JsonArray{quietFridaysInitiative("i3")});
  rig.restart();
  UiDriver after = rig.show(page(InitiativesSection{rig->initiatives()}), {1000, 2400});
  ASSERT_TRUE(waitUntil([&] {
    after.pump();
    return after.has("From Acme");
  }));
  after.tap(byKey("initiative-toggle"));
  after.settle();
  EXPECT_EQ(after.count(byKey("initiative-no-longer-listed")), 2);
  EXPECT_EQ(after.count(byKey("initiative-adopt")), 1);
  EXPECT_TRUE(after.has(byKey("initiative-adopted")));
}

// The label's words are capitals; the date in it keeps its own case.
TEST_F(InitiativesPane, DatesAWithdrawalInTheStatusLabel) {
  backend.answer("GET /api/me/initiatives",
                 JsonArray{quietFridaysInitiative("i1", "withdrawn").set("withdrawnUtc", "2025-03-01T12:00:00Z")});
  UiDriver ui = rig.show(page(InitiativesSection{rig->initiatives()}), {1000, 1400});
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has(byKey("initiative-toggle"));
  }));
  ui.tap(byKey("initiative-toggle"));
  ui.settle();
  EXPECT_EQ(ui.textsIn(byKey("initiative-status")), QStringList{"WITHDRAWN 1 Mar"});
  rig.saveScreenshots("initiative-withdrawn", page(InitiativesSection{rig->initiatives()}),
                      {.prepare = [](UiDriver& shown) {
                        ASSERT_TRUE(waitUntil([&] {
                          shown.pump();
                          return shown.has(byKey("initiative-toggle"));
                        }));
                        shown.tap(byKey("initiative-toggle"));
                        shown.settle();
                      }});
}

TEST_F(InitiativesPane, Screenshots) {
  rig.saveScreenshots("organisation-pane", OrganisationPane{}, {.height = 1400, .prepare = [](UiDriver& ui) {
                                                                  ASSERT_TRUE(waitUntil([&] {
                                                                    ui.pump();
                                                                    return ui.has(byKey("initiative-toggle"));
                                                                  }));
                                                                  ui.tap(byKey("initiative-toggle"));
                                                                  ui.settle();
                                                                }});
}

class SurveyWave : public testing::Test {
 protected:
  SurveyWave() {
    offerWellbeingWave(backend, "s1");
    waitFor(offer.runDueWaveCheck());
  }

  ScreenRig rig;
  FakeBackend& backend = rig.connectBackend();
  PulseOffer offer{rig->account().pulse, rig->account().settings, rig.clock, [] { return readyTask(true); }};
};

TEST_F(SurveyWave, RunsEachItemToCompleteAndThenOffersNoMore) {
  UiDriver ui = rig.show(PulseOfferCard{offer} | padding(24), {900, 700});
  ui.settle();
  EXPECT_TRUE(ui.has("A short survey from your organisation"));
  ui.tap(byKey("pulse-offer-start"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has("1 of 2");
  }));
  EXPECT_TRUE(ui.has("Over the last two weeks"));
  ui.tap("Some of the time");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has("2 of 2");
  }));
  EXPECT_EQ(backend.last("POST /api/pulse/sessions/s1/answers").json(), R"({"itemId": 1, "value": 2})"_json);
  backend.answer("GET /api/pulse/due", R"({"due": false})"_json);
  ui.tap("All of the time");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has(byKey("pulse-done"));
  }));
  EXPECT_TRUE(ui.has("2 of 2 answered."));
  EXPECT_EQ(backend.count("POST /api/pulse/sessions/s1/complete"), 1);
  ui.tap(byKey("pulse-done"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return !ui.has("A short survey from your organisation");
  }));
  EXPECT_FALSE(offer.isDeferredToday());
  EXPECT_EQ(backend.count("POST /api/pulse/sessions/s1/skip"), 0);
}

TEST_F(SurveyWave, SkipPostsTheSkipAndPutsTheOfferOffUntilMidnight) {
  UiDriver ui = rig.show(PulseOfferCard{offer} | padding(24), {900, 700});
  ui.settle();
  ui.tap(byKey("pulse-offer-start"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has(byKey("pulse-skip"));
  }));
  ui.tap(byKey("pulse-skip"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return backend.count("POST /api/pulse/sessions/s1/skip") == 1 && !ui.has("A short survey from your organisation");
  }));
  EXPECT_TRUE(offer.isDeferredToday());
  rig.clock.set(rig.clock.today().plusDays(1).midnight() + 1min);
  EXPECT_FALSE(offer.isDeferredToday());
}

TEST_F(SurveyWave, Screenshots) {
  rig.saveScreenshots("pulse-offer-card", PulseOfferCard{offer} | padding(24), {.height = 400});
  rig.saveScreenshots("pulse-wave-dialog", PulseOfferCard{offer} | padding(24),
                      {.height = 700, .prepare = [](UiDriver& ui) {
                         ui.tap(byKey("pulse-offer-start"));
                         ASSERT_TRUE(waitUntil([&] {
                           ui.pump();
                           return ui.has("1 of 2");
                         }));
                       }});
}

}  // namespace
}  // namespace tavi
