#include "app/screens/coach/plan_flow.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kSmallThing[] =
    "What's one small thing you could keep doing for the next few days? Small enough that you'll really do it.";

TEST(PlanFlow, AsksThreeQuestionsThenReadsTheLineBack) {
  PlanFlowState flow;
  EXPECT_EQ(planFlowOpening(flow), "Let's take it one thing at a time. What matters most to you at the moment?");
  EXPECT_EQ(planFlowReply(flow, "My team").text, "Got it. What's been going on lately?");
  EXPECT_EQ(planFlowReply(flow, "  ").text, "What's been going on lately?");
  EXPECT_EQ(flow.step, PlanFlowStep::lately);
  EXPECT_EQ(planFlowReply(flow, "Late nights").text, QString("Thanks. ") + kSmallThing);
  EXPECT_EQ(planFlowReply(flow, "drink   water!!!  ").text,
            "Your plan in one line: \"drink water\". If that is right, press Commit plan. If not, tell me what it "
            "should be.");
  EXPECT_EQ(flow.candidate, "drink water");
  EXPECT_EQ(planFlowReply(flow, "Stretch at noon.").text.contains("\"Stretch at noon\""), true);
  EXPECT_EQ(flow.candidate, "Stretch at noon");
  EXPECT_EQ(kPlanFlowSteps.id(flow.step), "PlanFlowStep.done");
}

TEST(PlanFlow, RefusesQuestionsLongLinesAndTheSamePlan) {
  PlanFlowState flow{.currentPlan = "Walk at lunch.", .watched = {"Sleep", "Late Meetings"}};
  const PlanFlowReply question = planFlowReply(flow, "What should I do?");
  EXPECT_TRUE(question.offerCoach);
  EXPECT_EQ(question.text, "I can't answer that one from here. Back to the plan: What matters most to you now?");
  EXPECT_EQ(flow.step, PlanFlowStep::matters);
  planFlowReply(flow, "Health");
  EXPECT_TRUE(
      planFlowReply(flow, "Meetings")
          .text.endsWith(" Tavi's been keeping an eye on sleep, late meetings for you, if that helps you choose."));

  EXPECT_EQ(planFlowReply(flow, QString(141, u'a')).text,
            "That is a lot for one plan. Can you say the one small thing in a single line?");
  EXPECT_EQ(planFlowReply(flow, "WALK AT LUNCH!").text,
            "That is the plan you already have. Do you want to keep it, or pick something different?");
  EXPECT_EQ(flow.step, PlanFlowStep::smallThing);
  EXPECT_FALSE(flow.candidate);
  planFlowReply(flow, QString(140, u'b'));
  EXPECT_EQ(flow.candidate, QString(140, u'b'));
}

}  // namespace
}  // namespace tavi
