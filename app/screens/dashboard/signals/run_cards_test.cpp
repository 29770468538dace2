#include "app/design/design.h"
#include "app/import/testing/history_builder.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/dashboard/signals/run_heading_card.h"

namespace tavi {
namespace {

using testing::IsSupersetOf;

const Date kToday(2025, 3, 7);

Widget cardOnCanvas(Widget card, double width = 640) {
  return card | tavi::width(width) | aligned(Alignment::top) | padding(24);
}

const UnprecedentedStretch kRun{
    .start = Date(2025, 3, 3), .end = kToday, .days = 5, .averagePerDay = 640, .median = 200, .historyDays = 90};

DeclaredPush pushDue(Date due, std::optional<DateTime> closedAt = std::nullopt) {
  return {"ship the <b>export</b> & the importer", due, Date(2025, 3, 1).at(9), closedAt};
}

TEST(RunHeadingCard, AsksForAFinishLineUntilOneIsNamedAndThenHoldsTheUserToIt) {
  ScreenRig rig;
  int named = 0;
  int talked = 0;
  RunHeadingCard card{.run = kRun,
                      .projectSpread = {RunProjectAvailability::one, "api", 1, false},
                      .lastSimilarRun = ElevatedRun{Date(2025, 1, 13), Date(2025, 1, 16), 4},
                      .onNameFinishLine = [&] { ++named; },
                      .onDontAsk = [] {},
                      .onTalkThrough = [&] { ++talked; }};
  UiDriver ui = rig.show(cardOnCanvas(card));
  EXPECT_THAT(ui.texts(), IsSupersetOf({"YOUR RECORD", "These 5 days are unlike anything in your record.",
                                        "Since 3 March your days have carried about three times the demand of your "
                                        "middle day. Across the 90 days on record, no other 5 carry as much.",
                                        "Mostly in api.", "Is this heading somewhere?", "Name the finish line",
                                        "Don't ask", "Talk this stretch through"}));
  ui.tap("Name the finish line");
  ui.tap("Talk this stretch through");
  EXPECT_EQ(named, 1);
  EXPECT_EQ(talked, 1);
  rig.saveScreenshots("dashboard-run-heading-ask", cardOnCanvas(card));

  card.onDontAsk = {};
  ui.show(cardOnCanvas(card));
  EXPECT_TRUE(ui.has("Name the finish line"));
  EXPECT_FALSE(ui.has("Don't ask"));
  card.onNameFinishLine = {};
  ui.show(cardOnCanvas(card));
  EXPECT_FALSE(ui.has("Is this heading somewhere?"));
  EXPECT_TRUE(ui.has("Talk this stretch through"));

  // The push's own words show as typed.
  card.declaredPush = pushDue(Date(2025, 3, 4));
  card.daysOverdue = 3;
  ui.show(cardOnCanvas(card));
  EXPECT_TRUE(ui.has("You said: ship the <b>export</b> & the importer, done by 4 March."));
  EXPECT_TRUE(ui.has("The record still shows the run, 3 days past that."));
  EXPECT_TRUE(ui.has("It shipped"));
  EXPECT_TRUE(ui.has("Talk the push through"));
  EXPECT_FALSE(ui.has("Is this heading somewhere?"));
  EXPECT_FALSE(ui.has("Talk this stretch through"));
  rig.saveScreenshots("dashboard-run-heading-push", cardOnCanvas(card));
}

TEST(DeclaredPushFollowUp, SaysWhatIsLeftOrHowFarPastAndOffersTheAnswersThatFit) {
  ScreenRig rig;
  int shipped = 0;
  int talks = 0;
  const auto followUp = [&](DeclaredPush push, int overdue, int left) {
    return cardOnCanvas(DeclaredPushFollowUp{push, overdue, left, [&] { ++shipped; }, [&] { ++talks; }} | padding(18) |
                        SurfaceCard{});
  };
  UiDriver ui = rig.show(followUp(pushDue(Date(2025, 3, 5)), 2, 0));
  EXPECT_FALSE(ui.has(byTextPart("The record still shows the run")));

  ui.show(followUp(pushDue(Date(2025, 3, 11)), 0, 4));
  EXPECT_TRUE(ui.has("Think the run through"));
  ui.tap("It shipped");
  ui.tap("Think the run through");
  EXPECT_EQ(shipped, 1);
  EXPECT_EQ(talks, 1);

  ui.show(followUp(pushDue(Date(2025, 3, 1), kToday.at(10)), 0, 0));
  EXPECT_FALSE(ui.has("It shipped"));
  EXPECT_FALSE(ui.has(byTextPart("The record still shows the run")));
  EXPECT_TRUE(ui.has("Talk the push through"));
}

TEST(RunProjectSpread, NamesTheProjectThatHeldMoreThanHalfOfTheDays) {
  const Date first(2025, 3, 3);
  const auto spreadOver = [&](std::vector<std::pair<QString, int>> projects) {
    std::vector<HistoricalSession> sessions;
    for (const auto& [label, prompts] : projects)
      sessions.push_back(sessionOf({.start = first.at(10), .prompts = prompts, .project = label}));
    return runProjectSpread(*historyOf(sessions), std::nullopt, first, kToday);
  };
  EXPECT_EQ(runProjectSentence(spreadOver({{"api", 6}, {"web", 4}})), "Mostly in api.");
  EXPECT_EQ(runProjectSentence(spreadOver({{"api", 5}, {"web", 5}})), "Spread across 2 projects.");
  EXPECT_EQ(runProjectSentence(spreadOver({{"", 5}})),
            "No project is recorded for these days. Imported history covers some of them.");
  EXPECT_EQ(runProjectSentence(runProjectSpread(ImportedHistory{}, std::nullopt, first, kToday)),
            "No project is recorded for these days.");
}

}  // namespace
}  // namespace tavi
