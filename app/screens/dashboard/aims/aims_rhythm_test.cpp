#include <QDir>

#include "app/design/charts/usual_day_chart.h"
#include "app/design/design.h"
#include "app/design/testing/screen_driver.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/aims/no_record_declaration.h"
#include "app/screens/dashboard/aims/usual_day_card.h"

namespace tavi {
namespace {

using testing::ElementsAre;

Widget onCanvas(Widget card, double width = 640) {
  return card | tavi::width(width) | aligned(Alignment::top) | padding(24);
}

TEST(BusyDaysSpanCaption, CountsCalendarDays) {
  const ScopedTimeZone london("Europe/London");
  for (const auto& [from, to, caption] :
       {std::tuple{Date(2025, 3, 3), Date(2025, 3, 3), "3 Mar 2025 · last 1 day of the record"},
        {Date(2025, 3, 3), Date(2025, 6, 30), "3 Mar – 30 Jun 2025 · last 120 days of the record"},
        {Date(2024, 12, 20), Date(2025, 1, 10), "20 Dec 2024 – 10 Jan 2025 · last 22 days of the record"}})
    EXPECT_EQ(busyDaysSpanCaption(from, to), caption);
}

std::shared_ptr<const WeekdayInFlightProfile> profileOf(std::initializer_list<std::pair<int, int>> weekdays) {
  WeekdayInFlightProfile profile{.label = "since Codex arrived"};
  for (const auto [weekday, days] : weekdays) {
    WeekdayProfile day{.weekday = weekday, .days = days};
    day.bins[40] = {.median = 1.5, .lowerQuartile = 1, .upperQuartile = 2, .activeDays = days};
    day.bins[41] = {.median = 1.5, .lowerQuartile = 1, .upperQuartile = 2, .activeDays = days};
    profile.weekdays[weekday] = day;
  }
  return std::make_shared<const WeekdayInFlightProfile>(profile);
}

TEST(UsualDayCard, DrawsTheWeekdaysWithTwelveDaysAndKeepsTheChoice) {
  ValueNotifier<std::shared_ptr<const WeekdayInFlightProfile>> profile{profileOf({{2, 14}, {4, 12}, {5, 11}})};
  UiDriver ui(inAppFrame(onCanvas(Watch{profile, [&] { return Widget(UsualDayCard{profile.value()}); }})),
              {.size = {700, 600}});
  EXPECT_TRUE(ui.has("Tue"));
  EXPECT_FALSE(ui.has("Fri"));
  EXPECT_TRUE(ui.has("From the 14 Tuesdays you worked since Codex arrived."));
  EXPECT_TRUE(ui.has("At 10:00, the busiest quarter-hour, half of them had 2 or more sessions running."));
  ui.tap("Thu");
  EXPECT_TRUE(ui.has("From the 12 Thursdays you worked since Codex arrived."));
  profile.set(profileOf({{1, 13}, {2, 14}}));
  ui.settle();
  EXPECT_TRUE(ui.has("From the 13 Mondays you worked since Codex arrived."));
  // The choice fell back to Monday: Thursday's return does not bring it back.
  profile.set(profileOf({{2, 14}, {4, 12}}));
  ui.settle();
  EXPECT_TRUE(ui.has("From the 14 Tuesdays you worked since Codex arrived."));
  profile.set(profileOf({{3, 20}}));
  ui.settle();
  EXPECT_FALSE(ui.has("Wed"));
  EXPECT_TRUE(ui.has("The line is the middle Wednesday. The shaded band is where half of them fell."));
  profile.set(profileOf({{3, 11}}));
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("usual-day-card")));
}

TEST(UsualDaySpan, WidensToWholeHours) {
  std::array<BinSummary, kQuarterHoursPerDay> slots{};
  EXPECT_EQ(usualDaySpan(slots), std::nullopt);
  slots[37].activeDays = 1;
  EXPECT_EQ(usualDaySpan(slots), std::pair(36, 39));
  slots[95].activeDays = 1;
  EXPECT_EQ(usualDaySpan(slots), std::pair(36, 95));
}

TEST(NoRecordDeclaration, DatesTheFirstReadingAMondayEightToFourteenDaysAhead) {
  EXPECT_EQ(firstReadingAfter(Date(2025, 9, 3)), Date(2025, 9, 15));
  EXPECT_EQ(firstReadingAfter(Date(2025, 9, 8)), Date(2025, 9, 22));
  EXPECT_EQ(firstReadingLine(Date(2025, 9, 15)), "Monday 15 September, the first reading.");
}

TEST(NoRecordDeclaration, AFailedWriteSaysSoAndCanBeTriedAgain) {
  ServicesRig rig{"2025-09-03T12:00"_at};
  UiDriver ui = rig.show(NoRecordDeclaration{"0123456789abcdef"});
  rig.breakJournal();
  ui.tap("Before half seven");
  EXPECT_TRUE(ui.has(byKey("noRecordFailed")));
  EXPECT_TRUE(ui.has("1 OF 2"));
  ASSERT_TRUE(rig.store.store().db().execute("PRAGMA query_only = OFF"));
  ui.tap("Before half seven");
  EXPECT_TRUE(ui.has("2 OF 2"));
  EXPECT_FALSE(ui.has(byKey("noRecordFailed")));

  rig.breakSettingsFile();
  ui.tap("Fewer projects in a day");
  EXPECT_TRUE(ui.has(byKey("noRecordFailed")));
  EXPECT_FALSE(ui.has("HELD"));
  ASSERT_TRUE(QDir(rig.store.settings().path()).removeRecursively());
  ui.tap("Fewer projects in a day");
  EXPECT_TRUE(ui.has("HELD"));
  EXPECT_TRUE(ui.has("Monday 15 September, the first reading."));
  EXPECT_EQ(rig->aims().committedAim()->kind, CommittedChangeKind::fewerProjects);
}

// "Not now" takes back only what was picked here, however often the pick moved: an aim held before is held again, as it
// was, and without one nothing is held.
TEST(NoRecordDeclaration, NotNowTakesBackOnlyThePick) {
  for (const bool heldBefore : {true, false}) {
    ServicesRig rig{"2025-09-03T12:00"_at};
    if (heldBefore)
      ASSERT_TRUE(rig->aims().commitAim(CommittedChangeKind::longerStretches, rig.clock.today().plusDays(3)));
    const std::optional<CommittedAim> held = rig->aims().committedAim();
    UiDriver ui = rig.show(NoRecordDeclaration{"0123456789abcdef"});
    ui.tap("Before half seven");
    ui.tap("Fewer projects in a day");
    ui.tap("Start earlier");
    ASSERT_EQ(rig->aims().committedAim()->kind, CommittedChangeKind::startEarlier);
    ui.tap("Not now");
    ui.settle();
    EXPECT_EQ(rig->aims().committedAim(), held) << heldBefore;
  }
}

}  // namespace
}  // namespace tavi
