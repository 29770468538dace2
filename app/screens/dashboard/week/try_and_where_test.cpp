#include "app/design/design.h"
#include "app/screens/dashboard/week/try_this_week_card.h"
#include "app/screens/dashboard/week/where_the_week_went_row.h"
#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

const Date kMonday(2025, 3, 3);

TryThisWeekSuggestion suggestionFor(Date week, std::function<Task<Result<>>()> onTry, bool tryingNow = false) {
  return {.id = "batch-commits",
          .weekStart = week,
          .title = "Commit in batches before lunch",
          .label = "TRY THIS WEEK",
          .measure = {.value = {.metric = WorkTargetMetric::commitsPerDay, .value = 4, .window = "the last week"}},
          .tryingNow = tryingNow,
          .onTry = std::move(onTry)};
}

Widget themed(Widget card) {
  return card | padding(16) | aligned(Alignment::top) | Themed{buildAppTheme(Brightness::dark)} | CanvasBackdrop{};
}

constexpr char kTrying[] = "You're trying it this week. Monday's review puts it next to last week.";

TEST(TryThisWeekCard, SaysItIsTriedOnlyOnceTheStartWasStored) {
  Promise<Result<>> pending;
  int calls = 0;
  const auto onTry = [&]() -> Task<Result<>> {
    ++calls;
    co_return co_await pending.future();
  };
  UiDriver ui(themed(FailedCallsByHourSection{suggestionFor(kMonday, onTry)}), {.size = {600, 260}});
  EXPECT_TRUE(ui.has("Commits a day. We'll keep track of commits a day. It was 4 over the last week."));
  ui.saveScreenshot("try-this-week-offering");
  ui.tap("Try it this week");
  EXPECT_FALSE(ui.isEnabled("Try it this week"));
  pending.resolve(Error{"The journal could not be written."});
  ui.pump();
  EXPECT_FALSE(ui.has(kTrying));
  EXPECT_TRUE(ui.has("It could not be started: The journal could not be written."));
  EXPECT_TRUE(ui.isEnabled("Try it this week"));

  pending = {};
  ui.tap("Try it this week");
  ui.tap("Try it this week");  // While the first still runs.
  EXPECT_EQ(calls, 2);
  pending.resolve(Result<>());
  ui.pump();
  EXPECT_TRUE(ui.has(kTrying));
  EXPECT_FALSE(ui.has(byKey("try-this-week-failed")));

  // Past Sunday's midnight the same card is handed next week's suggestion, which has not been tried.
  ui.show(themed(FailedCallsByHourSection{suggestionFor(kMonday.plusDays(7), onTry)}));
  EXPECT_FALSE(ui.has(kTrying));
  EXPECT_TRUE(ui.has("Try it this week"));
}

TEST(TryThisWeekCard, ShowsARunBeforeAndNoButtonWithoutAWayToStart) {
  TryThisWeekSuggestion again = suggestionFor(kMonday, {});
  again.lastRunNote = "You ran it in February: 3 commits a day.";
  UiDriver ui(themed(FailedCallsByHourSection{again}), {.size = {600, 260}});
  EXPECT_TRUE(ui.has("You ran it in February: 3 commits a day."));
  EXPECT_FALSE(ui.has(byKey("try-this-week-start")));
  again.onTry = [] { return []() -> Task<Result<>> { co_return Result<>(); }(); };
  ui.show(themed(FailedCallsByHourSection{again}));
  EXPECT_TRUE(ui.has("Run it again this week"));
  ui.show(themed(FailedCallsByHourSection{suggestionFor(kMonday.plusDays(7), {}, true)}));
  EXPECT_TRUE(ui.has(kTrying));
  EXPECT_FALSE(ui.has(byKey("try-this-week-start")));
}

TEST(WhereTheWeekWentRow, SummarisesHoursAgentAndLateShareFromTheCounts) {
  const std::pair<WhereTheWeekWentEntry, QString> cases[] = {
      {{.name = "a", .minutes = 185, .agentMinutes = 70, .splitRecorded = true, .lateCount = 1, .lateBase = 3},
       "3h 05 · 1h 10 agent · 33% after 7pm"},
      {{.name = "b", .minutes = 59, .lateCount = 1, .lateBase = 2}, "0h 59 · split not recorded · 50% after 7pm"},
      {{.name = "c", .minutes = 60, .lateCount = 0, .lateBase = 0}, "1h 00 · split not recorded"},
      {{.name = "d", .minutes = 60, .lateCount = 29, .lateBase = 200}, "1h 00 · split not recorded · 15% after 7pm"},
      {{.name = "e", .minutes = 60, .lateCount = 23, .lateBase = 40}, "1h 00 · split not recorded · 58% after 7pm"},
  };
  for (const auto& [entry, summary] : cases) EXPECT_EQ(whereTheWeekWentSummary(entry), summary);
}

// The agent's part leads, solid; the held time follows it, lighter. A split that was not recorded is one solid bar.
TEST(WhereTheWeekWentRow, DrawsTheAgentWorkingSolidAndTheHeldTimeAfterIt) {
  const Theme& theme = buildAppTheme(Brightness::dark);
  const auto barAt = [&](const WhereTheWeekWentEntry& entry, double share) {
    UiDriver ui(themed(WhereTheWeekWentRow{entry, theme.status.moss, 1.0 / 300}), {.size = {600, 120}});
    const QRectF row = ui.rectOf(byLabel(entry.name + ", " + whereTheWeekWentSummary(entry)));
    return ui.pixelAt({row.left() + share * row.width(), row.bottom() - 5});
  };
  const WhereTheWeekWentEntry split{.name = "ledger-api", .minutes = 300, .agentMinutes = 120, .splitRecorded = true};
  EXPECT_EQ(barAt(split, 0.2), theme.status.moss);
  EXPECT_NE(barAt(split, 0.5), theme.status.moss);
  EXPECT_EQ(barAt({.name = "unsplit", .minutes = 300}, 0.9), theme.status.moss);
  EXPECT_NE(barAt({.name = "held", .minutes = 300, .splitRecorded = true}, 0.2), theme.status.moss);
}

TEST(WhereTheWeekWentRow, TakesTheAccentWhileHovered) {
  const WhereTheWeekWentEntry entry{.name = "ledger-api", .minutes = 300, .agentMinutes = 120, .splitRecorded = true};
  const Theme& theme = buildAppTheme(Brightness::dark);
  UiDriver ui(themed(WhereTheWeekWentRow{entry, theme.status.moss, 1.0 / 300}), {.size = {600, 120}});
  EXPECT_TRUE(ui.has(byLabel("ledger-api, 5h 00 · 2h 00 agent")));
  const QRectF row = ui.rectOf(byLabel("ledger-api, 5h 00 · 2h 00 agent"));
  const QPointF onBar(row.left() + 20, row.bottom() - 3);
  EXPECT_EQ(ui.pixelAt(onBar), theme.status.moss);
  ui.hoverAt(row.center());
  EXPECT_EQ(ui.pixelAt(onBar), theme.accent);
  ui.saveScreenshot("where-the-week-went-row");
}

}  // namespace
}  // namespace tavi
