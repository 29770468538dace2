#include "app/checkins/mood.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(Mood, EachQuadrantHasItsOwnScoresAndASharedBoundIsTheLowerBands) {
  const struct {
    MoodPoint point;
    double score;
    const char* label;
  } cases[] = {
      {{0, 31}, 20, "Under pressure"}, {{0, 23}, 40, "Under pressure"},  {{1, 23}, 42.5, "Drained"},
      {{16, 15}, 100, "Frustrated"},   {{16, 14}, 153.125, "Resistant"}, {{17, 15}, 306.25, "Steady"},
      {{17, 14}, 418.75, "Clear"},     {{23, 8}, 531.25, "Activated"},   {{31, 0}, 681.25, "Looked like flow"}};
  for (const auto& [point, score, label] : cases) {
    EXPECT_EQ(kScoreOf(point), score);
    EXPECT_EQ(moodLabelOf(point), label);
  }
  EXPECT_EQ(bandLabelFor(701, "—"), "—");
  EXPECT_EQ(moodColorHex({1, 23}), "#063251");
}

TEST(Mood, RatingsAndCellsStandInForEachOtherWithinTheMap) {
  for (const auto& [rating, cell] : {std::pair{1, MoodPoint{0, 31}}, {3, {16, 15}}, {4, {23, 8}}, {5, {31, 0}}}) {
    EXPECT_EQ(checkInGridPoint({.rating = rating}), cell);
    EXPECT_EQ(ratingForMoodPoint(cell), rating);
  }
  EXPECT_EQ(checkInGridPoint({.rating = 70, .moodX = 3}), (MoodPoint{31, 0}));
  EXPECT_EQ(moodPointAt(-0.2, 1.4), (MoodPoint{0, 31}));
}

}  // namespace
}  // namespace tavi
