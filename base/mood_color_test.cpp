#include "base/mood_color.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavi
