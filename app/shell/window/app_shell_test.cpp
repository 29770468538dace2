#include <sanitizer/allocator_interface.h>

#include "app/model/testing/check_in_builder.h"
#include "app/shell/testing/launch_rig.h"
#include "base/channels/notifications.h"
#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

using testing::ElementsAre;

Finder pane(const char* id) { return byKey(fmt("pane-{}", id)); }

class AppShellTest : public testing::Test {
 protected:
  AppShellTest() { rig.onboard(); }

  void clickNotification(const char* route) {
    rig.hostCalls(channels::notifications::kName, channels::notifications::openRoute.name, route);
  }

  LaunchRig rig;
};

TEST_F(AppShellTest, TheRailLeadsToEachPaneInNarrowAndWideWindows) {
  UiDriver& ui = rig.launch();
  EXPECT_TRUE(ui.has(pane("today")));
  for (const auto [size, dark] : {std::pair{QSizeF(880, 600), true}, {QSizeF(1400, 800), false}}) {
    ui.resize(size);
    rig.appearance.settings.set({.dark = dark});
    for (const char* id : {"notices", "timeline", "connectors", "settings", "profile", "today"}) {
      ui.tap(byKey(fmt("rail-{}", id)));
      rig.settle();
      EXPECT_TRUE(ui.has(pane(id))) << id;
      ui.saveScreenshot(fmt("shell-{}-{}", id, size.width() < 1100 ? "narrow" : "wide"));
    }
    EXPECT_EQ(ui.textsIn(byKey("rail-today")).contains("Today"), size.width() >= 1100);
    EXPECT_EQ(ui.rectOf(byKey("rail-logo")).width(), size.width() >= 1100 ? 56 : 28);
  }
}

// In the smallest window every entry stands in it, Profile and the backend's badge too, and the pane shown is lit.
TEST_F(AppShellTest, EveryRailEntryStandsInTheSmallestWindowAndTheShownPaneIsLit) {
  UiDriver& ui = rig.launch();
  ui.resize({880, 600});
  rig.settle();
  const QRectF window(0, 0, 880, 600);
  ASSERT_TRUE(ui.has(byKey("rail-backend")));
  EXPECT_TRUE(window.contains(ui.rectOf(byKey("rail-backend"))));
  for (const char* id :
       {"today", "dashboard", "notices", "conversation", "timeline", "context", "connectors", "settings", "profile"})
    EXPECT_TRUE(window.contains(ui.rectOf(byKey(fmt("rail-{}", id))))) << id;
  // Not the Conversation pane, which opens on its introduction over the rail.
  for (const char* id : {"profile", "today", "dashboard", "notices", "timeline", "context", "connectors", "settings"}) {
    const Finder entry = byKey(fmt("rail-{}", id));
    ui.tap(entry);
    rig.settle();
    EXPECT_TRUE(ui.isChecked(entry)) << id;
  }
}

// The address of a backend other than the product's stands whole at the rail's foot, collapsed or extended.
TEST_F(AppShellTest, TheRailShowsTheBackendsAddressWholeAtEveryWidth) {
  rig.accountConfig = {.apiBaseUrl = "http://127.0.0.1:37011"};
  UiDriver& ui = rig.launch();
  for (const auto [size, dark] :
       {std::pair{QSizeF(900, 700), false}, {QSizeF(900, 700), true}, {QSizeF(1400, 800), false}}) {
    ui.resize(size);
    rig.appearance.settings.set({.dark = dark});
    rig.settle();
    ASSERT_TRUE(ui.has(byKey("rail-backend")));
    EXPECT_THAT(ui.cutTextsIn(byKey("rail-backend")), testing::IsEmpty()) << size.width();
    EXPECT_LE(ui.rectOf(byKey("rail-backend")).right(), ui.rectOf(byKey("rail-profile")).right() + 12);
    ui.saveScreenshot(fmt("shell-backend-{}-{}", dark ? "dark" : "light", int(size.width())));
  }
}

TEST_F(AppShellTest, TheTimelinesQuillResumesAConversationInTheConversationPane) {
  rig.prepareJournal([&](WorkRecordRepository& journal) {
    TaviStore& store = journal.store();
    const DateTime at = rig.clock.today().at(10);
    const std::vector<TranscriptTurn> turns{{kUserRole, "How did the morning go?"}, {kAssistantRole, "It held up."}};
    ASSERT_TRUE(store.transcripts().replaceTranscript("local-1", turns, at, {{1, {ChatTurnRoute::onDevice, true}}}));
    ASSERT_TRUE(store.writeConversationLogs(std::vector<ConversationSummary>{
        {.conversationId = "local-1", .startedAt = at, .turnCount = 2, .checkInId = "c1"}}));
    ASSERT_TRUE(store.writeCheckIns(
        std::vector<CheckIn>{checkInAt(at).id("c1").set(&CheckIn::conversationId, QString("local-1")).build()}));
  });
  UiDriver& ui = rig.launch();
  ui.tap(byKey("rail-conversation"));
  rig.settle();
  ASSERT_TRUE(ui.has("Talk to your data"));
  ui.tap("Start talking");
  rig.settle();
  EXPECT_TRUE(ui.has(pane("conversation")));
  EXPECT_TRUE(ui.has("Your last conversation is kept on this Mac, on your Timeline."));

  ui.tap(byKey("rail-timeline"));
  rig.settle();
  ui.tap("Resume conversation");
  rig.settle();
  EXPECT_TRUE(ui.has(pane("conversation")));
  EXPECT_TRUE(ui.has("It held up."));
  EXPECT_TRUE(ui.has("On this Mac"));
  EXPECT_FALSE(ui.has("Talk to your data"));
}

TEST_F(AppShellTest, TheRailListsThePanesInTheirOrder) {
  UiDriver& ui = rig.launch();
  double above = 0;
  for (const char* id :
       {"today", "dashboard", "notices", "conversation", "timeline", "context", "connectors", "settings"}) {
    const double top = ui.rectOf(byKey(fmt("rail-{}", id))).top();
    EXPECT_GT(top, above) << id;
    above = top;
  }
  ui.tap(byKey("rail-dashboard"));
  EXPECT_TRUE(ui.has(pane("dashboard")));
  ui.tap(byKey("rail-context"));
  EXPECT_TRUE(ui.has(pane("context")));
}

class FirstRun : public testing::Test {
 protected:
  FirstRun() { rig.onboard(false); }

  std::map<QString, bool> flags() {
    std::map<QString, bool> values;
    rig.quit();
    rig.prepareJournal([&](WorkRecordRepository& journal) {
      for (const char* flag :
           {"pentagon_intro_seen", "shell_tour_seen", "floating_checkin_intro_seen", "floating_checkin_hud_visible"})
        values[flag] = journal.settings().valueOf(flag).isTrue();
    });
    return values;
  }

  // From the Dashboard's intro to the floating check-in's.
  void walkTheTour(UiDriver& ui) {
    ASSERT_TRUE(ui.has("Your week, as five dimensions"));
    ui.tap("Show me");
    rig.settle();
    for (int step = 1; step < 6; ++step) {
      ASSERT_TRUE(ui.has(fmt("STEP {} OF 6", step))) << step;
      ui.tap("Next");
      rig.settle();
    }
    ui.tap("Done");
    rig.settle();
    ASSERT_TRUE(ui.has("Your floating check-in"));
  }

  LaunchRig rig;
};

TEST_F(FirstRun, RunsOnceAfterOnboardingAndAgainWhenReplayed) {
  UiDriver& ui = rig.launch();
  rig.clock.advance(500ms);
  rig.settle();
  ASSERT_NO_FATAL_FAILURE(walkTheTour(ui));
  ui.saveScreenshot("first-run-floating-intro");
  // The floating check-in is placed over the card's square, and its water rises and falls there.
  ASSERT_FALSE(rig.sent("setFloatingCheckInDemoFrame").empty());
  const QRectF square = ui.rectOf(byKey("floating-demo-target"));
  EXPECT_EQ(rig.sent("setFloatingCheckInDemoFrame").back(),
            Json(JsonObject{{"x", square.left()}, {"y", square.top()}, {"side", square.width()}}));
  // Step by step, 400 ms apart: the water rises to a compaction, then drains as the agents settle.
  const std::vector<Json>& demand = rig.sent("demoLiveDemand");
  ASSERT_GE(demand.size(), 9u);
  const double levels[] = {0.55, 0.63, 0.72, 0.78, 0.85, 0.58, 0.3, 0.1, 0.0};
  for (std::size_t step = 0; step < std::size(levels); ++step) EXPECT_EQ(demand[step]["y"], Json(levels[step])) << step;
  EXPECT_EQ(demand[0]["bell"], Json("hidden"));
  EXPECT_EQ(demand[2]["bell"], Json("offered"));
  EXPECT_EQ(demand[4]["impulse"], Json("compaction"));
  EXPECT_EQ(rig.sent("demoFloatingCheckInPulse").front(), Json(JsonObject{{"x", 11}, {"y", 13}}));
  // A tap on the bell arms the demonstration's, not the real one, and the eighth step rings and disarms it.
  const std::size_t beforeTap = demand.size();
  rig.menuCalls("bellTapped");
  EXPECT_TRUE(std::any_of(demand.begin() + beforeTap, demand.end(),
                          [](const Json& sent) { return sent["bell"] == Json("armed"); }));
  EXPECT_FALSE(ui.has(byKey("floating-demo-armed")));
  ui.tap("Keep it");
  rig.settle();
  EXPECT_EQ(rig.sent("endFloatingCheckInDemo").size(), 1u);
  EXPECT_EQ(rig.sent("updateTelemetry").back()["label"], Json("Learning"));  // The real load, back again.
  EXPECT_TRUE(ui.has(pane("dashboard")));
  const std::map<QString, bool> all{{"pentagon_intro_seen", true},
                                    {"shell_tour_seen", true},
                                    {"floating_checkin_intro_seen", true},
                                    {"floating_checkin_hud_visible", true}};
  EXPECT_EQ(flags(), all);

  UiDriver& again = rig.launch();
  rig.clock.advance(1s);
  rig.settle();
  EXPECT_FALSE(again.has("Your week, as five dimensions"));
  again.tap(byKey("rail-context"));
  again.tap("Replay the tour");
  rig.clock.advance(100ms);
  rig.settle();
  ASSERT_NO_FATAL_FAILURE(walkTheTour(again));
  again.tap("Hide it");
  rig.settle();
  EXPECT_FALSE(flags()["floating_checkin_hud_visible"]);
}

TEST_F(FirstRun, DecliningTheIntroEndsTheTour) {
  UiDriver& ui = rig.launch();
  rig.clock.advance(500ms);
  rig.settle();
  ui.saveScreenshot("first-run-sustain-intro");
  ui.tap("Not now");
  rig.settle();
  EXPECT_FALSE(ui.has(byTextPart("STEP 1")));
  EXPECT_EQ(flags(), (std::map<QString, bool>{{"pentagon_intro_seen", true},
                                              {"shell_tour_seen", true},
                                              {"floating_checkin_intro_seen", false},
                                              {"floating_checkin_hud_visible", false}}));
}

TEST_F(FirstRun, LeavesOutTheCheckInStepOnceAMoodIsMarked) {
  rig.prepareJournal([&](WorkRecordRepository& journal) {
    ASSERT_TRUE(journal.store().writeCheckIns(std::vector{checkInAt(rig.clock.now() - 1h).mood(20, 10).build()}));
  });
  UiDriver& ui = rig.launch();
  rig.clock.advance(500ms);
  rig.settle();
  ui.tap("Show me");
  rig.settle();
  EXPECT_TRUE(ui.has("STEP 1 OF 5"));
  EXPECT_FALSE(ui.has("Check in any time"));
}

// "Not now" puts the offer off until the next start, however often the window's content is made again meanwhile.
TEST_F(AppShellTest, NotNowKeepsTheLaunchAtLoginOfferAwayUntilTheNextStart) {
  rig.loginItemStatus = "disabled";
  const auto offered = [this](UiDriver& ui) {
    rig.clock.advance(1s);
    rig.settle();
    return ui.has(byTextPart("Launch Korvia Tavi automatically when you sign in"));
  };
  UiDriver& ui = rig.launch();
  ASSERT_TRUE(offered(ui));
  ui.saveScreenshot("launch-at-login-offer");
  ui.tap("Not now");
  rig.settle();
  ui.tap(byKey("rail-context"));
  ui.tap("Run onboarding again");
  rig.settle();
  ui.tap("Cancel");
  rig.settle();
  ASSERT_TRUE(ui.has(byKey("rail-context")));
  EXPECT_FALSE(offered(ui));
  EXPECT_TRUE(offered(rig.launch()));
}

TEST_F(AppShellTest, RoutesFromOutsideChangeThePaneAndUnknownOnesDoNot) {
  UiDriver& ui = rig.launch();
  for (const auto [route, id] : {std::pair{"connections", "connectors"},
                                 {"monday_review", "dashboard"},
                                 {"day_morning", "today"},
                                 {"synthesis", "notices"},
                                 {"nowhere", "notices"},
                                 {"day_close", "today"},
                                 {"synthesis", "notices"}}) {
    clickNotification(route);
    EXPECT_TRUE(ui.has(pane(id))) << route;
  }
  rig.menuCalls("openToday");
  EXPECT_TRUE(ui.has(pane("today")));
}

TEST_F(AppShellTest, ARouteWaitsForTheLockAndAClosedDayOpensInTheTimeline) {
  rig.prepareJournal([&](WorkRecordRepository& journal) {
    ASSERT_TRUE(journal.write(kinds::kShutdownRituals, {rig.clock.today(), "The parser", rig.clock.now()}));
  });
  rig.secrets.items["kBiometricEnable"] = "true";
  rig.authenticator.answer = platform::Authentication::refused;
  UiDriver& ui = rig.launch();
  clickNotification("day_close");

  rig.authenticator.answer = platform::Authentication::granted;
  ui.tap("Unlock with Touch ID");
  rig.settle();
  EXPECT_TRUE(ui.has(pane("timeline")));
}

TEST_F(AppShellTest, EachClickOnTheClosingNoticeOpensThePanelWhileTodayStaysInView) {
  UiDriver& ui = rig.launch();
  ui.enterText(byKey("intention-goal"), "Ship it");
  ui.tap("Start my day");
  for (int click = 0; click < 2; ++click) {
    clickNotification("day_close");
    ASSERT_TRUE(ui.waitFor("Closing the day")) << click;
    ui.tap("Not now");
    EXPECT_FALSE(ui.has("Closing the day"));
  }
}

// "Explore why" on the closing panel opens the Conversation pane on the morning's goal and what the day recorded.
TEST_F(AppShellTest, ExploringWhyOpensAConversationOnTheDay) {
  UiDriver& ui = rig.launch();
  ui.enterText(byKey("intention-goal"), "Ship it");
  ui.tap("Start my day");
  clickNotification("day_close");
  ASSERT_TRUE(ui.waitFor("Closing the day"));
  ui.tap("Explore why");
  rig.settle();
  ui.tap("Start talking");  // The pane's introduction comes first.
  rig.settle();
  EXPECT_TRUE(ui.has(pane("conversation")));
  EXPECT_TRUE(
      ui.has("This morning I wanted to get this done: Ship it\n\nHere's what this Mac recorded today:\nNothing "
             "was recorded on this Mac.\n\nAsk me what stands out about the day. One question at a time, and "
             "keep it short."))
      << ui.texts().join(" | ").toStdString();
}

TEST_F(AppShellTest, AChangeOfThemeFadesAndKeepsWhatWasTyped) {
  UiDriver& ui = rig.launch();
  ui.enterText(byKey("intention-goal"), "Half a thought");
  const auto lightness = [&] { return ui.image().pixelColor(4, 400).lightness(); };
  rig.appearance.settings.set({.dark = true});
  ui.pump();
  ui.pump(100ms);
  EXPECT_NEAR(lightness(), 140, 40);
  ui.pump(120ms);
  EXPECT_LT(lightness(), 50);
  ui.tap("Start my day");
  EXPECT_TRUE(ui.has("Half a thought") && ui.has("Change it"));
}

TEST_F(AppShellTest, ReportsEachPaneWithWhatLedThere) {
  FakeBackend backend;
  rig.accountConfig = {.analyticsUrl = backend.url(), .analyticsKey = "project-key"};
  rig.prepareJournal([](WorkRecordRepository& journal) { journal.settings().setValue("consent_analytics", true); });
  UiDriver& ui = rig.launch();
  ui.tap(byKey("rail-notices"));
  ui.tap(byKey("rail-notices"));
  clickNotification("day_morning");

  QStringList views;
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(1s);
    views.clear();
    for (const auto& request : backend.requests("POST /batch/")) {
      const Json body = request.json();
      for (const Json& event : body["batch"].items()) {
        const Json& properties = event["properties"];
        if (event["event"] == "pane viewed")
          views << properties.require<QString>("pane") + ' ' + properties.require<QString>("trigger");
      }
    }
    return views.size() >= 3;
  }));
  EXPECT_THAT(views, ElementsAre("today deep_link", "notices navigation", "today deep_link"));
}

// While nothing is open the three-minute timer asks nothing, so it costs a run at rest nothing but its wake.
TEST_F(AppShellTest, TheSupportRequestsAreReadAgainEveryThreeMinutesOnlyWhileOneIsOpen) {
  constexpr char kList[] = "GET /v1/support/requests";
  FakeBackend backend;
  rig.accountConfig = {.apiBaseUrl = backend.url()};
  backend.answer(kList, R"([{"requestId": "a", "status": "shipped"}, {"requestId": "b", "status": "closed"}])"_json);
  UiDriver& ui = rig.launch();
  ASSERT_TRUE(waitUntil([&] { return backend.count(kList) == 1; }));
  ui.pump(10min);
  rig.settle();
  EXPECT_EQ(backend.count(kList), 1);
  rig.quit();

  backend.answer(kList, R"([{"requestId": "a", "status": "triaged"}])"_json);
  UiDriver& again = rig.launch();
  ASSERT_TRUE(waitUntil([&] { return backend.count(kList) == 2; }));
  again.pump(3min + 1s);
  EXPECT_TRUE(waitUntil([&] { return backend.count(kList) == 3; }));
}

TEST_F(AppShellTest, TheThemeFollowsTheDesktopUntilTheUserChooses) {
  const auto isDarkOnADarkDesktop = [&] {
    UiDriver& ui = rig.launch();
    rig.appearance.settings.set({.dark = true});
    ui.settle();
    return ui.image().pixelColor(4, 400).lightness() < 128;
  };
  EXPECT_TRUE(isDarkOnADarkDesktop());
  rig.quit();
  rig.prepareJournal([](WorkRecordRepository& journal) { journal.settings().setValue("theme_mode", "light"); });
  EXPECT_FALSE(isDarkOnADarkDesktop());
}

TEST_F(AppShellTest, AnIdleHourDrawsNothingAndKeepsNothing) {
  UiDriver& ui = rig.launch();
  const auto idleFor = [&](Duration span) {
    bool drew = false;
    for (Duration passed{}; passed < span; passed += 1min) {
      rig.clock.advance(1min);
      drew |= !ui.isIdle();
      ui.settle();
    }
    return drew;
  };
  ASSERT_TRUE(waitUntil([&] { return !idleFor(1h); }));
  const auto timers = rig.clock.pendingTimers();
  const auto bytes = __sanitizer_get_current_allocated_bytes();

  EXPECT_FALSE(idleFor(1h));
  EXPECT_EQ(rig.clock.pendingTimers(), timers);
  EXPECT_LE(__sanitizer_get_current_allocated_bytes(), bytes + 4096);
}

TEST(TaviApp, AFirstRunShowsOnboardingInAWindowOfFixedSize) {
  LaunchRig rig;
  UiDriver& ui = rig.launch();
  ui.saveScreenshot("shell-first-run");
  EXPECT_FALSE(ui.has(byKey("rail-today")));
  EXPECT_FALSE(ui.texts().isEmpty());
  ASSERT_EQ(rig.sent("setResizeLocked").size(), 1u);
  EXPECT_NEAR(rig.sent("setResizeLocked")[0].require<double>("targetHeight"), 843.6, 0.1);
}

TEST_F(AppShellTest, ChangedAnswersKeepTheWindowsSizeAndGoBackToSettings) {
  UiDriver& ui = rig.launch();
  ui.tap(byKey("rail-settings"));
  for (const auto& leave :
       std::vector<std::function<void()>>{[&] { ui.tap("Cancel"); }, [&] { ui.press(Qt::Key_Escape); }}) {
    ui.tap("Change answers");
    rig.settle();
    ASSERT_TRUE(ui.has("Cancel"));
    leave();
    rig.settle();
    EXPECT_TRUE(ui.has(pane("settings")));
  }
  const auto locks = rig.sent("setResizeLocked");
  ASSERT_FALSE(locks.empty());
  for (const Json& lock : locks) EXPECT_TRUE(lock["targetHeight"].isAbsent());
}

// Settings holds every consent; the panel's ways out lead to where each thing is done.
TEST_F(AppShellTest, TheConsentPanelInSettingsLeadsToTheImportTheAgentsReadScopesAndTheProfile) {
  struct Way {
    const char* disclosure;
    const char* button;
    const char* paneId;
    const char* shown;
  };
  UiDriver& ui = rig.launch();
  for (const Way& way :
       {Way{"Choose what to share", "Bring in", "connectors", "imported-history"},
        Way{"What your paired tools send, and what lives on your phone", "Open", "connectors", "paired-agents"},
        Way{nullptr, "Open Profile", "profile", "pane-profile"}}) {
    ui.tap(byKey("rail-settings"));
    rig.settle();
    if (way.disclosure) ui.tap(way.disclosure);
    ui.tap(way.button);
    rig.settle();
    EXPECT_TRUE(ui.has(pane(way.paneId))) << way.button;
    EXPECT_TRUE(ui.has(byKey(way.shown))) << way.button;
  }
}

}  // namespace
}  // namespace tavi
