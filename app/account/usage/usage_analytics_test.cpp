#include "app/account/testing/account_rig.h"
#include "app/account/usage/screen_events.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct Usage : testing::Test, AccountRig {
  UsageAnalytics& usage() { return account->usage; }

  JsonArray eventsOnceThereAre(std::size_t count) {
    EXPECT_TRUE(waitUntil(
        [&] {
          clock.advance(1min);
          return backend.usageEvents().size() >= count;
        },
        10s));
    return backend.usageEvents();
  }
};

TEST_F(Usage, NothingIsKeptOrSentWithoutAnExplicitYes) {
  settings.setValue("consent_analytics", "true");
  restart();
  usage().track(TelemetryEvent::paneViewed);
  usage().identify("u");
  EXPECT_EQ(usage().distinctId(), std::nullopt);
  EXPECT_EQ(clock.pendingTimers(), 0u);
  EXPECT_EQ(settings.values().size(), 1u);
}

TEST_F(Usage, AnEventCarriesOnlyWhatItDeclares) {
  settings.setValues(
      {{"consent_analytics", true}, {"arrival_journey", " engineer "}, {"distribution_cohort", "Preview"}});
  restart();
  usage().track(TelemetryEvent::paneViewed, {{"pane", "today"}, {"note", "private"}, {"", 1}});
  const Json event = eventsOnceThereAre(1).at(0);
  EXPECT_EQ(backend.last("POST /batch/").json()["api_key"], "project-key");
  EXPECT_EQ(event["event"], "pane viewed");
  EXPECT_EQ(event["distinct_id"], Json(usage().distinctId()));
  EXPECT_EQ(event["properties"], R"({"app_environment": "Prod", "platform": "macos", "arrival_journey": "engineer",
      "distribution_cohort": "none", "$process_person_profile": false, "pane": "today"})"_json);
}

TEST_F(Usage, ANoDropsWhatWasWaitingAndAFailureDoesNot) {
  usage().applyUsageConsent(true);
  usage().track(TelemetryEvent::paneViewed);
  usage().applyUsageConsent(false);
  EXPECT_EQ(clock.pendingTimers(), 0u);

  usage().applyUsageConsent(true);
  backend.answerOnce("POST /batch/", {}, 503);
  usage().track(TelemetryEvent::telemetryDayActive);
  const JsonArray sent = eventsOnceThereAre(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["event"], "telemetry day active");
  EXPECT_EQ(sent[0], sent[1]);
}

TEST_F(Usage, TheAnonymousEventsGoToTheFirstUserOnly) {
  usage().applyUsageConsent(true);
  const auto anonymousId = usage().distinctId();
  for (const char* user : {"ada", "ada", "bob"}) usage().identify(user);
  const JsonArray sent = eventsOnceThereAre(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["properties"]["$anon_distinct_id"], Json(anonymousId));
  EXPECT_TRUE(sent[1]["properties"]["$anon_distinct_id"].isAbsent());
}

TEST_F(Usage, AnInsightIsFirstOnlyOnceEvenWhenThatWentUnreported) {
  EXPECT_TRUE(trackInsightSurfaced(usage(), settings, {"pattern", "shell"}));
  usage().applyUsageConsent(true);
  for (const char* type : {"pattern", "import_walk"}) trackInsightSurfaced(usage(), settings, {type, "shell"});
  const JsonArray sent = eventsOnceThereAre(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["properties"]["is_first"], false);
  EXPECT_EQ(sent[1]["properties"]["is_first"], true);
}

TEST_F(Usage, AnInsightKeepsItsTier) {
  usage().applyUsageConsent(true);
  trackInsightSurfaced(usage(), settings, {.type = "import_reveal", .surface = "import_reveal", .tier = "guest"});
  EXPECT_EQ(eventsOnceThereAre(1).at(0)["properties"]["tier"], "guest");
}

TEST_F(Usage, APaneIsReportedWhenItChangesAndItsTriggerServesOnce) {
  usage().applyUsageConsent(true);
  PaneViewLog panes(usage());
  panes.setNextTrigger(TelemetryTrigger::menuBar);
  for (const auto pane : {TelemetryPane::today, TelemetryPane::today, TelemetryPane::settings}) panes.logPaneView(pane);
  const JsonArray sent = eventsOnceThereAre(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["properties"]["trigger"], "menu_bar");
  EXPECT_EQ(sent[1]["properties"]["trigger"], "deep_link");
}

}  // namespace
}  // namespace tavi
