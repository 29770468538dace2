#include "app/readings/patterns/notices/weekly_notices.h"

#include "app/model/testing/check_in_builder.h"
#include "app/readings/patterns/notices/delivery.h"
#include "app/store/testing/scratch_store.h"
#include "base/lists.h"
#include "base/testing/testing.h"
#include "base/text.h"

namespace tavi {
namespace {

using enum InterferenceNotch;
using testing::ElementsAre;
using testing::IsEmpty;

// 2 March 2026 is a Monday.
class Notices : public testing::Test {
 protected:
  std::vector<QString> pass(DateTime now) {
    const auto added = WeeklyNotices::build({checkIns, inbox, model}, CheckInPatterns::findAll(checkIns, model), now);
    inbox.insert(inbox.end(), added.begin(), added.end());
    return mapped(added, &Notice::title);
  }
  std::optional<DateTime> nextDue(DateTime now) { return WeeklyNotices::nextDue({checkIns, inbox, model}, now); }

  StartingModel model{.protectionTarget = ProtectionTarget::morningFocus, .completedAt = "2026-03-02T08:00"_at};
  std::vector<CheckIn> checkIns;
  std::vector<Notice> inbox;
};

TEST_F(Notices, SayOnceToGiveItADay) {
  EXPECT_THAT(pass("2026-03-02T08:00"_at), ElementsAre("Give it a day"));
  EXPECT_EQ(inbox[0].body,
            "Just work. First to show up are usually focus windows, interruption density, time-of-day trends, and that "
            "is normally about a day.");
  EXPECT_THAT(pass("2026-03-20T08:00"_at), IsEmpty());
  EXPECT_FALSE(nextDue("2026-03-20T08:00"_at));
}

TEST_F(Notices, SayNothingOfADayToComeOverAnImportedRecord) {
  const auto added = WeeklyNotices::build({checkIns, inbox, model, std::nullopt, true}, {}, "2026-03-02T08:00"_at);
  EXPECT_THAT(mapped(added, &Notice::title), IsEmpty());
}

TEST_F(Notices, TakeBackAnUnreadDayToComeOnceAnImportHasLanded) {
  pass("2026-03-02T08:00"_at);
  EXPECT_EQ(withoutADayToComeOverAnImport(inbox, false), inbox);
  EXPECT_THAT(withoutADayToComeOverAnImport(inbox, true), IsEmpty());
  inbox[0].read = true;
  EXPECT_EQ(withoutADayToComeOverAnImport(inbox, true), inbox);
}

TEST(AnsweredPrompts, AreMarkedReadByALaterCheckIn) {
  const std::vector<Notice> inbox{{"asked", "2026-03-02T10:00"_at, NoticeKind::prompt, "A 30-second check-in?"},
                                  {"later", "2026-03-02T16:00"_at, NoticeKind::prompt, "A 30-second check-in?"},
                                  {"pattern", "2026-03-02T09:00"_at, NoticeKind::pattern, "Strong focus windows"}};
  const std::vector<CheckIn> checkIns{checkInAt("2026-03-02T09:30"_at), checkInAt("2026-03-02T11:00"_at)};
  EXPECT_THAT(mapped(withAnsweredPromptsRead(inbox, checkIns), &Notice::read), ElementsAre(true, false, false));
  EXPECT_EQ(withAnsweredPromptsRead(inbox, {}), inbox);
}

TEST_F(Notices, GiveTwoFindingsOfOnePriorityTheirOwnIdsAndTellEachOnce) {
  checkIns = {checkInAt("2026-03-02T09:00"_at).rated(4).held(true),
              checkInAt("2026-03-02T10:00"_at).rated(4).held(true)};
  const DateTime now = "2026-03-02T13:00"_at;
  EXPECT_THAT(pass(now), ElementsAre("Strong focus windows", "How your focus block is holding"));
  const QString id = fmt("notice-focusWindows-{}", now.millisecondsSinceEpoch());
  EXPECT_THAT(mapped(inbox, &Notice::id), ElementsAre(id, id + "-2"));

  ScratchStore journal;
  ASSERT_TRUE(journal.store().writeNotices(inbox));
  journal.reopen();
  inbox = *journal.store().readNotices();
  EXPECT_EQ(inbox.size(), 2u);
  EXPECT_THAT(pass(now + 1h), IsEmpty());
}

TEST_F(Notices, ComeExactlyWhenTheyAreSaidToBeDue) {
  model.interferenceNotch = anticipate;
  model.reflectionCadence = ReflectionCadence::weeklyOnly;
  checkIns = {checkInAt("2026-03-02T09:00"_at)};
  DateTime now = "2026-03-03T08:00"_at;
  const std::pair<DateTime, QString> expected[] = {
      {"2026-03-06T00:00"_at, "A 30-second check-in?"},
      {"2026-03-06T08:00"_at, "A small experiment for this week"},
      {"2026-03-08T08:00"_at, "Your week, synthesized: 1 Mar to 8 Mar"},
      {"2026-03-09T00:00"_at, "The week ahead"},
      {"2026-03-13T00:00"_at, "A 30-second check-in?"},
      {"2026-03-15T08:00"_at, "Your week, synthesized: 8 Mar to 15 Mar"},
  };
  for (const auto& [due, title] : expected) {
    ASSERT_EQ(nextDue(now), due);
    now = due;
    EXPECT_THAT(pass(now - 1ms), IsEmpty());
    EXPECT_THAT(pass(now), ElementsAre(title));
  }
  EXPECT_EQ(stripDateRangeSuffix(inbox.back().title), "Your week, synthesized");
}

TEST_F(Notices, NeverPromptPastTheLineOrInsideTheProtectedWindow) {
  checkIns = {checkInAt("2026-03-02T09:00"_at)};
  EXPECT_THAT(pass("2026-03-07T08:00"_at), IsEmpty());
  model.interferenceNotch = suggest;
  EXPECT_THAT(pass("2026-03-02T13:00"_at), IsEmpty());
  EXPECT_THAT(pass("2026-03-03T09:00"_at), IsEmpty());
  EXPECT_EQ(nextDue("2026-03-03T09:00"_at), "2026-03-03T12:00"_at);
  EXPECT_THAT(pass("2026-03-03T12:00"_at), ElementsAre("A 30-second check-in?"));
  EXPECT_THAT(pass("2026-03-03T18:00"_at), IsEmpty());
}

TEST_F(Notices, BannersKeepToTheLineTheAllowanceAndTheWindow) {
  const DateTime tuesday = "2026-03-10T08:00"_at;
  const DateTime saturday = "2026-03-14T10:00"_at;
  const std::vector twoLately{tuesday - 1h, tuesday - 2h};
  const struct {
    InterferenceNotch notch;
    DateTime now;
    std::vector<DateTime> earlier;
    std::optional<DateTime> due;
  } cases[] = {
      {reflect, tuesday, {}, {}},
      {suggest, tuesday, {}, {}},
      {interrupt, tuesday, {tuesday - 1h, tuesday - elapsedDays(7)}, tuesday},
      {interrupt, tuesday, twoLately, {}},
      {anticipate, tuesday, twoLately, tuesday},
      {anticipate, tuesday, recordUnbiddenDelivery(twoLately, tuesday), {}},
      {interrupt, tuesday + 1h, {}, tuesday + 4h},
      {interrupt, saturday, {}, saturday},
  };
  for (const auto& each : cases) {
    model.interferenceNotch = each.notch;
    EXPECT_EQ(bannerDueAt(model, each.now, each.earlier), each.due) << &each - cases;
  }
}

}  // namespace
}  // namespace tavi
