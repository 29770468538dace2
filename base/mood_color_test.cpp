#include "base/mood_color.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tavi {
namespace {

TEST(MoodColor, CellsTakeAlmostTheirCornersColour) {
  EXPECT_EQ(moodGridColor(0, 0), 0xFFB30F5FU);
  EXPECT_EQ(moodGridColor(31, 0), 0xFFFFA646U);
  EXPECT_EQ(moodGridColor(0, 31), 0xFF06273CU);
  EXPECT_EQ(moodGridColor(31, 31), 0xFF059197U);
  EXPECT_EQ(moodGridColor(1, 23), 0xFF063251U);
  EXPECT_EQ(moodGridColor(2'000'000'000, -2'000'000'000) >> 24U, 0xFFU);
}

TEST(MoodColor, HueTakesTheShortWayAlongTheTopEdge) {
  for (int column = 0; column < kMoodGridSize; ++column) {
    const double hue = radialMoodOklch(column / 31.0, 1).hue;
    EXPECT_TRUE(hue > 350 || hue < 60) << column;
  }
}

TEST(MoodColor, TheFieldMeetsEachCellAtItsCentreAndCoversTheWholeMap) {
  for (const auto [column, row] : {std::pair{0, 0}, {31, 0}, {1, 23}, {16, 15}}) {
    EXPECT_EQ(moodFieldColor(column, row), moodGridColor(column, row)) << column << ',' << row;
  }
  // With 64 pixels a side, two pixels fall in each cell, a quarter of a cell either side of its centre.
  std::vector<std::uint32_t> field(64 * 64);
  fillMoodField(field, 64);
  EXPECT_EQ(field.front(), moodFieldColor(-0.25, -0.25));
  EXPECT_EQ(field[63], moodFieldColor(31.25, -0.25));
  EXPECT_EQ(field.back(), moodFieldColor(31.25, 31.25));
  EXPECT_GT(std::set(field.begin(), field.begin() + 64).size(), 32U);
}

}  // namespace
}  // namespace tavi
