#include "app/model/testing/check_in_builder.h"
#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const std::vector<TranscriptTurn> kChat{{kUserRole, "Rough morning"}, {kAssistantRole, "What made it rough?"}};

TEST(CoachConversations, KeepOneRowForOneIdAndTheirTurnsRoutesAndFeedback) {
  ControllerRig rig;
  const DateTime started = rig.clock.now();
  ASSERT_TRUE(rig->conversations().recordCoachConversation(" chat-1 ", {kChat.data(), 1}, {}, started));
  const TurnFeedbackByIndex turns{{1, {.route = ChatTurnRoute::onDevice, .helpful = false}}};
  ASSERT_TRUE(rig->conversations().recordCoachConversation("chat-1", kChat, turns, started));
  ASSERT_TRUE(rig->conversations().recordCoachConversation("", kChat, {}, started));
  ASSERT_TRUE(rig->conversations().recordCoachConversation("chat-2", {}, {}, started));

  rig.restart();
  ASSERT_EQ(rig->conversations().conversationLogsByTime().size(), 1u);
  const ConversationSummary& log = rig->conversations().conversationLogsByTime().front();
  EXPECT_EQ(log.conversationId, "chat-1");
  EXPECT_EQ(log.turnCount, 2);
  EXPECT_EQ(log.lensLabel, "Companion");
  EXPECT_EQ(rig->conversations().storedTurnRows("chat-1"), (TurnFeedbackByIndex{{0, {}}, {1, turns.at(1)}}));
  EXPECT_EQ(rig->conversations().conversationTitle(log), "Rough morning");
}

TEST(CoachConversations, LinkTheCheckInTheyCameFromOnlyWhenItHasNoConversation) {
  ControllerRig rig;
  rig.storeCheckIns({{checkInAt("2025-03-05T09:00"_at).id("first").build(),
                      checkInAt("2025-03-05T10:00"_at).id("linked").set(&CheckIn::conversationId, "older").build()}});
  ASSERT_TRUE(rig->conversations().recordCoachConversation("chat-1", kChat, {}, rig.clock.now(), "first"));
  ASSERT_TRUE(rig->conversations().recordCoachConversation("chat-2", kChat, {}, rig.clock.now(), "linked"));
  ASSERT_TRUE(rig->conversations().recordCoachConversation("chat-3", kChat, {}, rig.clock.now(), "missing"));
  rig.restart();
  EXPECT_THAT(mapped(rig->checkIns().earliestFirst(), &CheckIn::conversationId),
              testing::ElementsAre("chat-1", "older"));
  EXPECT_EQ(rig->conversations().conversationLogsByTime().at(0).checkInId, "first");
}

TEST(CoachConversations, ChangeNothingWhenTheJournalCannotBeWritten) {
  ControllerRig rig;
  rig.storeCheckIns({{checkInAt("2025-03-05T09:00"_at).id("first").build()}});
  const CapturedLog quiet;
  rig.breakJournal();
  EXPECT_FALSE(rig->conversations().recordCoachConversation("chat-1", kChat, {}, rig.clock.now(), "first"));
  EXPECT_TRUE(rig->conversations().conversationLogsByTime().empty());
  EXPECT_FALSE(rig->checkIns().earliestFirst().front().conversationId);
}

TEST(Yesterday, IsUnreviewedWhileNothingWasSaidAboutItsCheckIns) {
  ControllerRig rig("2025-03-05T08:00"_at);
  EXPECT_FALSE(rig->conversations().yesterdayUnreviewed());
  rig.storeCheckIns(
      {{checkInAt("2025-03-03T23:59"_at).note("before").build(), checkInAt("2025-03-04T00:00"_at).note("").build()}});
  EXPECT_TRUE(rig->conversations().yesterdayUnreviewed());

  rig.storeCheckIns({{checkInAt("2025-03-04T09:00"_at).build(), checkInAt("2025-03-04T18:00"_at).note(" ").build()}});
  EXPECT_FALSE(rig->conversations().yesterdayUnreviewed());  // A note of white space is not empty.

  rig.storeCheckIns({{checkInAt("2025-03-04T09:00"_at).build()}});
  ASSERT_TRUE(rig->conversations().recordCoachConversation("chat", kChat, {}, "2025-03-04T23:30"_at));
  EXPECT_FALSE(rig->conversations().yesterdayUnreviewed());
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

TEST(SynthesisAsk, IsPendingUntilTheNewestSynthesisIsPutAside) {
  ControllerRig rig;
  EXPECT_FALSE(rig->notices().synthesisAskPending());
  rig->notices().hold({{.id = "week-9", .at = "2025-03-03T09:00"_at, .kind = NoticeKind::synthesis},
                       {.id = "week-10", .at = "2025-03-04T09:00"_at, .kind = NoticeKind::synthesis},
                       {.id = "pattern", .at = "2025-03-05T09:00"_at}});
  EXPECT_TRUE(rig->notices().synthesisAskPending());
  ASSERT_TRUE(rig.store.settings().setValue("dismissed_ask_tavi_notice_id", "week-9"));
  EXPECT_TRUE(rig->notices().synthesisAskPending());
  ASSERT_TRUE(rig.store.settings().setValue("dismissed_ask_tavi_notice_id", "week-10"));
  EXPECT_FALSE(rig->notices().synthesisAskPending());
}

// Three check-ins give the week's synthesis its ask; setting it aside files its newest notice, and a newer one asks
// again.
TEST(SynthesisAsk, TheDashboardAsksAboutTheWeekUntilItsNewestSynthesisIsSetAside) {
  ControllerRig rig;
  rig.onboard();
  const auto asked = [&] {
    return std::ranges::any_of(rig->dashboard().asks(DashboardRange::week),
                               [](const DashboardAsk& ask) { return ask.kind == DashboardAskKind::synthesis; });
  };
  const Notice week9{.id = "week-9", .at = "2025-03-03T09:00"_at, .kind = NoticeKind::synthesis, .title = "Week 9"};
  rig->notices().hold({week9});
  std::vector<CheckIn> checkIns{checkInAt("2025-03-04T10:00"_at).build(), checkInAt("2025-03-04T15:00"_at).build()};
  rig.storeCheckIns(checkIns);
  EXPECT_FALSE(asked());
  checkIns.push_back(checkInAt("2025-03-05T10:00"_at).build());
  rig.storeCheckIns(checkIns);
  ASSERT_TRUE(asked());

  ASSERT_TRUE(rig->dashboard().dismissAsk({.kind = DashboardAskKind::synthesis}));
  EXPECT_FALSE(asked());
  EXPECT_EQ(rig.store.settings().valueOf("dismissed_ask_tavi_notice_id"), Json("week-9"));
  const Json dismissal = rig.store.settings().valueOf("tavi_ask_dismissals").items().back();
  EXPECT_EQ(dismissal["targetId"], Json("week-9"));
  EXPECT_EQ(dismissal["title"], Json("Week 9"));
  EXPECT_EQ(rig->notices().unreadNoticeCount(), 1);  // The notice itself stays.

  rig->notices().hold(
      {week9, {.id = "week-10", .at = "2025-03-05T09:00"_at, .kind = NoticeKind::synthesis, .title = "Week 10"}});
  EXPECT_TRUE(asked());
}

TEST(MondayReviewDoor, IsUnopenedUntilOpenedInTheWeek) {
  ControllerRig rig;
  rig.onboard();
  EXPECT_TRUE(rig->dashboard().mondayReviewUnopened());
  ASSERT_TRUE(rig->dashboard().markMondayReviewOpened());
  EXPECT_FALSE(rig->dashboard().mondayReviewUnopened());
  EXPECT_EQ(rig.store.settings().valueOf("tavi_monday_review_opened_for_week"), Json(DateTime::local(2025, 3, 3, 0)));
  rig.clock.set(DateTime::local(2025, 3, 10, 9));
  EXPECT_TRUE(rig->dashboard().mondayReviewUnopened());
}

}  // namespace
}  // namespace tavi
