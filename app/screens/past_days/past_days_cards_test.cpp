#include "app/design/design.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/past_days/days_so_far_card.h"
#include "app/screens/past_days/work_window_card.h"

namespace tavi {
namespace {

using testing::ElementsAre;

Widget onCanvas(Widget card, double width = 640) {
  return card | tavi::width(width) | aligned(Alignment::top) | padding(24);
}

std::vector<BusyDayPoint> pointsOf(std::initializer_list<Date> days) {
  std::vector<BusyDayPoint> points;
  double rank = 0.1;
  for (const Date day : days) points.push_back({.date = day, .prompts = 9, .sessions = 2, .busyRank = rank += 0.2});
  return points;
}

TEST(DaysSoFarCard, SaysWhyThereIsNoEstimateAndOffersTheAsk) {
  const std::vector<BusyDayPoint> days = pointsOf({Date(2025, 3, 3), Date(2025, 3, 5), Date(2025, 3, 9)});
  const BusyDayFit refused{.refusal = FitRefusal::tooFewAnchors};
  EXPECT_EQ(daysSoFarAnswerCaption(refused, {}), "from the record · not enough answers yet to estimate how they went");
  EXPECT_EQ(daysSoFarAnswerCaption(refused, {Date(2025, 3, 3), Date(2025, 3, 5)}),
            "2 answered · not enough answers to model");
  int asked = 0;
  UiDriver ui(inAppFrame(onCanvas(DaysSoFarCard{
                  .fit = refused, .days = days, .onAsk = [&] { ++asked; }, .note = "Answer a day on Today."})),
              {.size = {700, 600}});
  EXPECT_TRUE(ui.has("3 Mar – 9 Mar 2025 · last 7 days of the record"));
  EXPECT_FALSE(ui.has("Answer a day on Today."));
  ui.tap("Tell us about a few days");
  EXPECT_EQ(asked, 1);
  UiDriver noted(inAppFrame(onCanvas(DaysSoFarCard{.fit = refused, .days = days, .note = "Answer a day on Today."})),
                 {.size = {700, 600}});
  EXPECT_TRUE(noted.has("Answer a day on Today."));
  UiDriver single(inAppFrame(onCanvas(DaysSoFarCard{.days = pointsOf({Date(2025, 3, 3)})})), {.size = {700, 400}});
  EXPECT_FALSE(single.has(byKey("days-so-far")));
}

TEST(AnswerAnotherDayPrompt, OffersTheNextAskOnlyWithAnAction) {
  ServicesRig rig;
  UiDriver ui = rig.show(onCanvas(buildAnswerAnotherDayPrompt(CalibrationAsk::appraisal, [] {})));
  EXPECT_THAT(ui.texts(), ElementsAre("Add challenge or threat", "One word each, on days you’ve already answered."));
  ui.show(onCanvas(buildAnswerAnotherDayPrompt(CalibrationAsk::nothingLeft, [] {})));
  EXPECT_TRUE(ui.texts().isEmpty());
  ui.show(onCanvas(buildAnswerAnotherDayPrompt(CalibrationAsk::anotherDay, {})));
  EXPECT_TRUE(ui.texts().isEmpty());
}

ChronotypeDeclaration larkOf(bool split = false) {
  return {.bird = ChronotypeBird::lark,
          .split = split,
          .reading = {.daysRead = 30,
                      .daysWithSpan = 20,
                      .splitDays = 12,
                      .daysWithFirstPrompt = 21,
                      .medianFirstPrompt = 7.99},
          .windowStart = "2025-02-03T00:00"_at,
          .windowEnd = "2025-03-04T00:00"_at};
}

TEST(WorkWindowCard, SaysKeptOnlyOnceTheBirdIsStored) {
  ServicesRig rig;
  EXPECT_EQ(workWindowReadingLine(larkOf(true), 14),
            "21 of 30 days carry a start time · first prompt 07:59 on the median day, 14 of 21 before half seven · "
            "12 of 20 ran from before seven to past ten");
  bool fails = true;
  std::vector<ChronotypeLabel> stored;
  UiDriver ui = rig.show(WorkWindowCard{
      .declaration = larkOf(), .daysMatchingBird = 14, .onKeep = [&](const ChronotypeLabel& label) -> Result<> {
        if (fails) return Error{"The disk is full."};
        stored.push_back(label);
        return {};
      }});
  EXPECT_TRUE(ui.has("Tavi calls that a Lark, this month."));
  ui.tap("About then");
  EXPECT_FALSE(ui.has(byTextPart("Kept on this Mac.")));
  EXPECT_TRUE(ui.has("The bird could not be kept: The disk is full."));
  fails = false;
  ui.tap("About then");
  EXPECT_TRUE(ui.has("Kept on this Mac. 14 of 21 days ran that way."));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].answer, ChronotypeAnswer::aboutThen);
}

TEST(WorkWindowCard, NamesTheBirdWithTheArticleItsSoundTakes) {
  ServicesRig rig;
  ChronotypeDeclaration owl = larkOf();
  owl.bird = ChronotypeBird::owl;
  UiDriver ui = rig.show(WorkWindowCard{.declaration = owl, .daysMatchingBird = 14});
  EXPECT_TRUE(ui.has("Tavi calls that an Owl, this month."));
}

TEST(WorkWindowCard, AContradictionKeepsTheBirdByCircumstance) {
  ServicesRig rig;
  std::vector<ChronotypeLabel> stored;
  int continued = 0;
  UiDriver ui = rig.show(WorkWindowCard{.declaration = larkOf(),
                                        .daysMatchingBird = 14,
                                        .onKeep = [&](const ChronotypeLabel& label) -> Result<> {
                                          stored.push_back(label);
                                          return {};
                                        },
                                        .onContinue = [&] { ++continued; }});
  ui.tap("Later");
  EXPECT_TRUE(ui.has("Early by circumstance, not by clock."));
  EXPECT_TRUE(stored.empty());
  ui.tap("Keep \"Lark, by circumstance\"");
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_EQ(continued, 1);
}

}  // namespace
}  // namespace tavi
