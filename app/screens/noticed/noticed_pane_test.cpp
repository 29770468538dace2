#include "app/screens/noticed/noticed_pane.h"

#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/noticed/notice_row.h"

namespace tavi {
namespace {

TEST(NoticeTimeLabel, CountsCalendarDays) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const Date afterTheClockChange(2025, 3, 31);
  for (const auto& [at, label] : {std::pair{"2025-03-31T09:05"_at, "09:05"},
                                  {"2025-03-30T23:59"_at, "Yesterday 23:59"},
                                  {"2025-03-29T23:59"_at, "29 Mar"},
                                  {"2024-12-28T10:00"_at, "28 Dec 2024"}})
    EXPECT_EQ(noticeTimeLabel(at, afterTheClockChange), label);
}

class NoticedPaneTest : public testing::Test {
 protected:
  void storeNotices() {
    const std::vector<Notice> notices{
        {"old", "2024-12-28T09:00"_at, NoticeKind::synthesis, "Your week", "A steadier week than the one before.",
         true},
        {"try", "2025-03-01T16:00"_at, NoticeKind::experiment, "One agent at a time before noon",
         "On the days you ran three or more sessions at once, your afternoon check-ins came in a point lower. For one "
         "week, try keeping the mornings to a single agent and see what moves."},
        {"ask", "2025-03-03T12:00"_at, NoticeKind::prompt, "How did that stretch go?", "<b>x</b> & y", true},
        {"week", "2025-03-04T18:30"_at, NoticeKind::synthesis, "Your week: 25 Feb to 4 Mar",
         "Your best blocks came before eleven, and meetings took two of them."},
        {"switch", "2025-03-05T09:05"_at, NoticeKind::pattern, "Switching keeps turning up",
         "Context switching was in four of your last six check-ins."},
    };
    ASSERT_TRUE(rig->repository().store().writeNotices(notices));
    ASSERT_TRUE(rig->notices().load());
  }

  void checkInTimes(int count) {
    std::vector<CheckIn> checkIns;
    for (int hour = 1; hour <= count; ++hour) checkIns.push_back(checkInAt(rig.clock.today().at(hour)));
    rig.storeCheckIns(checkIns);
  }

  ServicesRig rig;
  std::optional<WeekIntent> unpacked;
  int checkInsAsked = 0;
  const NoticedPane pane{[this](const WeekIntent& intent) { unpacked = intent; }, [this] { ++checkInsAsked; }};
};

TEST_F(NoticedPaneTest, APromptToCheckInOpensTheCheckInUntilOneIsMade) {
  rig.onboard();
  const std::vector<Notice> prompt{
      {"ask", rig.clock.now() - 1h, NoticeKind::prompt, "A 30-second check-in?", "How did the last block feel?"}};
  ASSERT_TRUE(rig->repository().store().writeNotices(prompt));
  ASSERT_TRUE(rig->notices().load());
  UiDriver ui = rig.show(pane);
  ui.tap(byKey("notice-check-in"));
  EXPECT_EQ(checkInsAsked, 1);
  ASSERT_TRUE(rig->checkIns().addCheckIn(checkInAt(rig.clock.now())));
  rig->notices().rescheduleNotices();
  ui.pump();
  EXPECT_EQ(rig->notices().unreadNoticeCount(), 0);
  EXPECT_FALSE(ui.has(byKey("notice-check-in")));
}

TEST_F(NoticedPaneTest, NoticesAreMarkedReadOneByOneOrAllAtOnce) {
  storeNotices();
  UiDriver ui = rig.show(pane);
  EXPECT_TRUE(ui.has("<b>x</b> & y"));
  EXPECT_LT(ui.rectOf("Pattern · 09:05").top(), ui.rectOf("Synthesis · Yesterday 18:30").top());
  ui.tap("Switching keeps turning up");
  EXPECT_EQ(rig->notices().unreadNoticeCount(), 2);
  ui.tap("Mark all read");
  EXPECT_EQ(rig->notices().unreadNoticeCount(), 0);
  EXPECT_FALSE(ui.has("Mark all read"));
}

TEST_F(NoticedPaneTest, OnlyTheNewestSynthesisOfThreeCheckInsCanBeUnpacked) {
  rig.onboard();
  checkInTimes(2);
  storeNotices();
  UiDriver ui = rig.show(pane);
  EXPECT_FALSE(ui.has("Unpack my week"));
  checkInTimes(3);
  ui.pump();
  EXPECT_EQ(ui.count("Unpack my week"), 1);
  ui.tap("Unpack my week");
  EXPECT_EQ(unpacked.value().synthesis.checkInCount, 3);
  EXPECT_FALSE(rig.show(NoticedPane{}).has("Unpack my week"));
}

TEST_F(NoticedPaneTest, TheSwitchIsStoredOrSaysThatItWasNot) {
  UiDriver ui = rig.show(pane);
  ui.tap("macOS notifications");
  EXPECT_TRUE(rig->settings().isOn(AppFlag::systemNotificationsEnabled));
  rig.breakSettingsFile();
  ui.tap("macOS notifications");
  EXPECT_TRUE(ui.has(byTextPart("That was not saved.")));
}

TEST_F(NoticedPaneTest, Screenshots) {
  rig.saveScreenshots("noticed-empty", pane);
  rig.onboard();
  checkInTimes(3);
  storeNotices();
  rig.saveScreenshots("noticed-full", pane);
}

}  // namespace
}  // namespace tavi
