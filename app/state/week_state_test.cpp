#include "app/import/testing/history_builder.h"
#include "app/state/testing/controller_rig.h"
#include "app/store/work_record_repository.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using enum WeekWordFigure;

const Date kLastMonday(2025, 2, 24);  // The rig's clock stands on Wednesday 5 March.

WeekWordRecord keptFor(Date monday, std::optional<WeekWordFigure> figure, DateTime at,
                       std::vector<int> drawnFrom = {1}) {
  return {.weekStart = monday,
          .answer = figure ? WeekWordAnswer::keptProposed : WeekWordAnswer::letGo,
          .figure = figure,
          .proposedFigure = holding,
          .at = at,
          .daysAbove = figure ? std::optional(1) : std::nullopt,
          .daysRead = figure ? std::optional(3) : std::nullopt,
          .drawnFrom = figure ? drawnFrom : std::vector<int>()};
}

TEST(WeekState, KeepsOneAnswerAWeekAndReadsTheEightWeeksBack) {
  ControllerRig rig;
  WeekState& weeks = rig->weeks();
  EXPECT_EQ(weeks.keptWeekWord(), std::nullopt);
  ASSERT_TRUE(weeks.saveWeekWord(keptFor(kLastMonday, holding, kLastMonday.plusDays(7).at(9))));
  ASSERT_TRUE(weeks.saveWeekWord(keptFor(kLastMonday, dispatch, kLastMonday.plusDays(7).at(10), {4})));
  ASSERT_TRUE(weeks.saveWeekWord(keptFor(kLastMonday.plusDays(-14), std::nullopt, kLastMonday.at(9))));
  ASSERT_TRUE(weeks.saveWeekWord(keptFor(kLastMonday.plusDays(-21), traffic, kLastMonday.at(9), {6})));

  // One row for last week, the later answer; a restart reads the same.
  EXPECT_EQ(rig->repository().read(kinds::kWeekWords)->size(), 3u);
  rig.restart();
  const WeekState& read = rig->weeks();
  EXPECT_EQ(read.keptWeekWord()->figure, dispatch);
  const auto& kept = read.keptWeeks();
  EXPECT_EQ(kept.front().week, kLastMonday.plusDays(-49));
  EXPECT_EQ(kept.back().week, kLastMonday);
  EXPECT_EQ(kept[7].reading, WeekFigureReading(DispatchReading{4}));
  EXPECT_EQ(kept[6].reading, std::nullopt);  // Nothing kept.
  EXPECT_EQ(kept[5].reading, std::nullopt);  // Let go.
  EXPECT_EQ(kept[4].reading, WeekFigureReading(TrafficReading{6}));
}

TEST(WeekState, FollowsTheWeekAcrossSundayMidnight) {
  ControllerRig rig(DateTime::local(2025, 3, 9, 23, 59));
  WeekState& weeks = rig->weeks();
  ASSERT_TRUE(weeks.saveWeekWord(keptFor(kLastMonday, holding, kLastMonday.plusDays(7).at(9))));
  EXPECT_EQ(weeks.keptWeekWord()->weekStart, kLastMonday);
  EXPECT_EQ(weeks.keptWeeks().back().reading, WeekFigureReading(HoldingReading{1}));

  rig.clock.set(DateTime::local(2025, 3, 10, 0, 1));
  EXPECT_EQ(weeks.keptWeekWord(), std::nullopt);
  EXPECT_EQ(weeks.keptWeeks().back().week, kLastMonday.plusDays(7));
  EXPECT_EQ(weeks.keptWeeks()[6].reading, WeekFigureReading(HoldingReading{1}));
}

TEST(WeekState, GivesLastWeeksFiguresOnceAHistoryHasLoaded) {
  ControllerRig rig;
  EXPECT_EQ(rig->weeks().lastWeekFigures(), nullptr);
  rig.useHistory(historyOf({sessionOf({.start = kLastMonday.at(9), .minutes = 90, .prompts = 12}),
                            sessionOf({.start = kLastMonday.plusDays(7).at(9)})}));
  const HoldingMeasure* figures = rig->weeks().lastWeekFigures();
  ASSERT_NE(figures, nullptr);
  EXPECT_EQ(figures->result.weekStart, kLastMonday);
  EXPECT_EQ(rig->weeks().lastWeekFigures(), figures);
  ASSERT_NE(rig->weeks().currentWeekLaneRecord(), nullptr);
  EXPECT_EQ(rig->weeks().currentWeekLaneRecord()->weekStart, kLastMonday.plusDays(7));
}

TEST(WeekState, ReviewsLastWeeksProjectTimeAndSaysWhatItsRecordLeavesOut) {
  ControllerRig rig;
  rig.useHistory(historyOf({sessionOf({.start = kLastMonday.at(9), .minutes = 90, .prompts = 12}),
                            sessionOf({.start = kLastMonday.plusDays(2).at(10), .minutes = 45, .project = "atlas"}),
                            sessionOf({.start = kLastMonday.plusDays(7).at(9)})}));
  const auto& review = rig->weeks().mondayReview();
  ASSERT_TRUE(review);
  ASSERT_TRUE(review->view && review->view->projects);
  EXPECT_EQ(review->view->projects->window, (DayRun{kLastMonday, kLastMonday.plusDays(6)}));
  EXPECT_EQ(review->view->projects->projects.size(), 2u);
  EXPECT_EQ(review->refusal, MondayReviewRefusal::ranking);
  // Nothing said or observed beside the record: no crossing, and word of the signals that nobody switched on.
  EXPECT_TRUE(review->view->crossingItems.empty());
  EXPECT_TRUE(std::ranges::any_of(review->omissions, [](const OmissionNote& note) {
    return note.kind == MondayReviewOmission::semanticSignalsUnknown;
  }));
  EXPECT_FALSE(std::ranges::any_of(review->omissions, [](const OmissionNote& note) {
    return note.kind == MondayReviewOmission::projectsNothingRecorded;
  }));

  // A week that the history does not reach says so in place of the project time.
  rig.clock.advance(elapsedDays(14));
  const auto& later = rig->weeks().mondayReview();
  ASSERT_TRUE(later);
  EXPECT_TRUE(std::ranges::any_of(later->omissions, [](const OmissionNote& note) {
    return note.kind == MondayReviewOmission::projectsNotCollected &&
           note.text == "No collector was watching 10–16 Mar.";
  }));
}

}  // namespace
}  // namespace tavi
