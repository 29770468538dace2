#include "app/readings/patterns/dashboard/dashboard_model.h"

#include "app/model/testing/check_in_builder.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Date kSunday(2026, 3, 8);

TEST(DashboardModel, SaysWhatItIsWaitingForWithoutAPattern) {
  const std::vector<CheckIn> one{checkInAt(kSunday.at(9))};
  const auto body = [](std::span<const CheckIn> checkIns, DashboardRange range) {
    return buildDashboardModel({}, {.checkIns = checkIns}, range, kSunday).headline.body;
  };
  const QString priority = leadingPriorityWords({}).first();
  EXPECT_EQ(body({}, DashboardRange::month),
            "Nothing recorded in these 30 days yet. A few check-ins and " + priority + " start to show.");
  EXPECT_EQ(body({}, DashboardRange::today),
            "Nothing recorded today yet. A few check-ins and " + priority + " start to show.");
  EXPECT_EQ(body(one, DashboardRange::week), "1 check-in in. " + priority + " need a few more days to show.");
  // While the tools recorded sessions in the range, what is missing is the check-ins.
  const std::set<Date> toolDays{kSunday.plusDays(-40), kSunday.plusDays(-6)};
  const auto withTools = [&](DashboardRange range) {
    return buildDashboardModel({}, {.toolDays = &toolDays}, range, kSunday).headline.body;
  };
  EXPECT_EQ(withTools(DashboardRange::week),
            "No check-ins in these 7 days yet. A few check-ins and " + priority + " start to show.");
  EXPECT_EQ(withTools(DashboardRange::today),
            "Nothing recorded today yet. A few check-ins and " + priority + " start to show.");
  EXPECT_EQ(body(one, DashboardRange::year),
            "1 check-in across these 12 months, and nothing has held steadily enough to read yet.");
}

TEST(DashboardModel, OnlyTheWeekIsHeadedByItsSynthesis) {
  std::vector<CheckIn> checkIns;
  for (int back = 0; back < 91; ++back) {
    for (const int hour : {9, 10}) checkIns.push_back(checkInAt(kSunday.plusDays(-back).at(hour)).rated(5).held(true));
  }
  const std::vector<Notice> notices{
      {.at = kSunday.plusDays(-3).at(8), .kind = NoticeKind::synthesis, .title = "Older"},
      {.at = kSunday.at(8), .kind = NoticeKind::synthesis, .title = "Your week: 2 Mar to 8 Mar", .body = "Steady."},
      {.at = kSunday.at(9), .kind = NoticeKind::pattern, .title = "Not a synthesis"}};
  const auto modelOf = [&](DashboardRange range) {
    return buildDashboardModel({}, {checkIns, notices}, range, kSunday);
  };

  const DashboardModel week = modelOf(DashboardRange::week);
  EXPECT_EQ(week.headline.title, "Your week");
  EXPECT_EQ(week.checkInCount, 14);
  EXPECT_TRUE(week.nextMove);
  EXPECT_TRUE(week.trendRows.empty());
  EXPECT_EQ(modelOf(DashboardRange::month).headline.source, HeadlineSource::pattern);
  EXPECT_FALSE(modelOf(DashboardRange::quarter).trendRows.empty());
}

TEST(NextMove, TakesTheFirstWellFoundedFindingNotYetAnswered) {
  const std::vector<PatternFinding> findings{
      {.priority = InsightPriority::promptChurn, .evidence = {2, 3}},
      {.priority = InsightPriority::recoveryDebt, .evidence = {3, 7, 2.6, 3.9}},
      {.priority = InsightPriority::focusWindows, .title = "Strong focus windows", .evidence = {5, 8}}};
  const StartingModel model{.protectionTarget = ProtectionTarget::morningFocus,
                            .interferenceNotch = InterferenceNotch::suggest};
  const NextMove first{"move-recoveryDebt-2026-03-02", "End one block earlier today",
                       "Pressure read as threat in 3 of 7 blocks, and the rest rated 3.9 against 2.6. A deliberate "
                       "early stop is the smallest repayment that shows up in the data.",
                       true};
  const NextMove second{"move-focusWindows-2026-03-02", "Protect your focus block tomorrow",
                        "Strong focus windows, on 5 of 8 blocks. The strongest pattern on the board. Holding your "
                        "focus block for one more day extends the evidence.",
                        true};

  EXPECT_EQ(nextMoveFor(kSunday, model, findings), first);
  EXPECT_EQ(nextMoveFor(kSunday, model, findings, {first.title}), second);
  EXPECT_EQ(nextMoveFor(kSunday, model, findings, {first.title, second.title}), first);
  EXPECT_FALSE(nextMoveFor(kSunday, model, std::span(findings).first(1)));

  const auto bare = nextMoveFor(kSunday, {}, std::span(findings).last(1));
  EXPECT_EQ(bare->title, "Protect one block tomorrow");
  EXPECT_FALSE(bare->offered);
}

}  // namespace
}  // namespace tavi
