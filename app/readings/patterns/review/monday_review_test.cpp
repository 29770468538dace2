#include "app/readings/patterns/review/monday_review.h"

#include "app/model/testing/check_in_builder.h"
#include "app/readings/patterns/review/usual_day.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

const Date kMonday(2026, 3, 23);

TEST(PlanRows, CoverEachPlansOwnCalendarDays) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const DateTime handover = "2026-03-26T09:00"_at;
  const PlanSummary plans[] = {{"plan-9", "Old", "2026-03-01"_at, {}, handover},
                               {"plan-10", "New", handover},
                               {"plan-8", "Older", "2026-02-01"_at, {}, kMonday.midnight()}};
  const std::vector<CheckIn> checkIns{checkInAt(handover - 1h), checkInAt(handover + 1h), checkInAt(handover + 2h)};
  EXPECT_THAT(mapped(planRowsForWeek(checkIns, plans, kMonday).rows,
                     [](const PlanReviewRow& row) { return std::tuple(row.title, row.expectedDays, row.missedDays); }),
              ElementsAre(std::tuple("New", 4, 3), std::tuple("Old", 3, 2)));
}

TEST(AimRow, ReplacesTheFigureOnceTwoWeeksAreReadable) {
  const CommittedAim aim{CommittedChangeKind::stopEarlier, kMonday.midnight()};
  const AimReadout readout{"", 2, AimSeries{{"30%", "20%"}, 2}};
  EXPECT_FALSE(aimReviewRow(aim, readout, kMonday.plusDays(-1)));
  EXPECT_FALSE(aimWeeksFigure(aim, readout, kMonday));
  EXPECT_EQ(aimReviewRow(aim, readout, kMonday)->readout->tag, "first reading");
  EXPECT_EQ(aimWeeksFigure(aim, {}, kMonday)->label, "Stop before seven");
}

TEST(DeclaredDayRun, SpeaksFromTheFifthWeekOn) {
  const auto run = [](std::vector<int> projectsByWeek) {
    std::vector<SessionIntention> intentions{{kMonday.plusDays(7), "A later week"}, {kMonday.plusDays(1), "  "}};
    std::vector<RecordedProjectDay> days{{kMonday.plusDays(7), 9}, {kMonday.plusDays(1), 9}};
    for (Date day = kMonday; const int projects : projectsByWeek) {
      intentions.push_back({day, "Ship it"});
      days.push_back({day, projects});
      day = day.plusDays(-7);
    }
    return declaredDayRun(intentions, days, kMonday);
  };
  EXPECT_EQ(run({}).absence, DeclaredDayRunAbsence::neverPaired);
  EXPECT_EQ(run({1, 1, 1, 1}).absence, DeclaredDayRunAbsence::tooFewWeeks);
  EXPECT_EQ(run({1, 2, 1, 5, 1}).text,
            "On the five days you wrote down what would make the day count, across five weeks, the record placed the "
            "work in more than one project on two of them and in one project on three.");
  EXPECT_TRUE(run({2, 2, 2, 5, 5, 5}).text->endsWith("every time, a median of four projects."));
}

TEST(MondayReview, ShowsOnlyWhatTheWeekHasToSay) {
  MondayReviewInputs inputs{.day = kMonday.plusDays(6),
                            .projectTime = {.absence = ProjectPeriodAbsence::nothingRecorded}};
  EXPECT_FALSE(assembleWeeklyReview(inputs));

  inputs.experiment = ExperimentCardModel{.id = "move"};
  inputs.latestMoveOutcome = MoveResolution{.at = kMonday.plusDays(-7).midnight()};
  auto review = assembleWeeklyReview(inputs).value();
  EXPECT_EQ(review.weekStart, kMonday);
  EXPECT_TRUE(review.experiment && review.held->followUp->recentResolution);
  EXPECT_EQ(review.omissions.front().kind, MondayReviewOmission::projectsNothingRecorded);

  inputs.experiment->proposal = ExperimentProposal{workRemedyCatalogue()[0]};
  inputs.latestMoveOutcome->at -= 1ms;
  inputs.projectTime = {.projects = {{.key = "atlas"}}};
  review = assembleWeeklyReview(inputs).value();
  EXPECT_TRUE(review.proposal && !review.experiment && !review.held);
  EXPECT_EQ(review.refusal, MondayReviewRefusal::ranking);

  inputs.experiment->stage = ExperimentStage::debrief;
  review = assembleWeeklyReview(inputs).value();
  EXPECT_EQ(review.held->review.rowOf(PlanReviewRowKind::move)->id, "move");
  EXPECT_EQ(review.refusal, MondayReviewRefusal::antiScore);
}

// A move proposed for the week ahead is held back while the aim's next reading is still to come; the reading itself
// keeps the review.
TEST(MondayReview, ProposesNoMoveWhileTheAimsNextReadingIsToCome) {
  for (const bool withRemedy : {false, true}) {
    MondayReviewInputs inputs{.day = kMonday, .projectTime = {.absence = ProjectPeriodAbsence::nothingRecorded}};
    inputs.experiment = ExperimentCardModel{.id = "move"};
    if (withRemedy) inputs.experiment->proposal = ExperimentProposal{workRemedyCatalogue()[0]};
    const auto proposed = [](const MondayReview& review) { return review.proposal || review.experiment; };
    EXPECT_TRUE(proposed(assembleWeeklyReview(inputs).value())) << withRemedy;

    inputs.nextAimRead = kMonday.plusDays(7);
    const auto review = assembleWeeklyReview(inputs).value();
    EXPECT_FALSE(proposed(review)) << withRemedy;
    EXPECT_EQ(review.held->nextRead, kMonday.plusDays(7));
  }
}

TEST(UsualDay, NamesTheEarliestBusiestQuarterHour) {
  WeekdayProfile monday{.weekday = 1, .days = 14};
  EXPECT_FALSE(usualDayBusiest(monday));
  monday.bins[40].median = monday.bins[41].median = 1.5;
  EXPECT_EQ(usualDayBusiest(monday),
            "At 10:00, the busiest quarter-hour, half of them had 2 or more sessions running.");
  EXPECT_EQ(usualDayBasis(monday, "since Codex arrived"), "From the 14 Mondays you worked since Codex arrived.");
  EXPECT_EQ(usualDayBasis(monday, "the record covers"),
            "From the 14 Mondays you worked, across the months the record covers.");
}

}  // namespace
}  // namespace tavi
