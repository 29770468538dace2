#include <QImage>

#include "app/design/charts/hour_cells.h"
#include "app/design/charts/night_strips.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr Color kGround(0xFF000000);
constexpr Color kInk(0xFFFFFFFF);
constexpr Color kStrike(0xFF00FF00);

QImage painted(const std::function<void(Canvas&, QSizeF)>& painter, QSizeF size) {
  QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(kGround.argb());
  Canvas canvas(image, 1);
  painter(canvas, size);
  return image;
}

bool isInked(const QImage& image, double x, double y) { return Color(image.pixel(int(x), int(y))) != kGround; }

// Ten cells take ten 24ths of the width from the left; a tiny value still shows a bar, one above 1 the full height.
TEST(HourCells, DrawEachKindInItsOwnSlot) {
  std::vector<FrictionCellReading> cells(10);
  cells[1] = {FrictionCell::notCounted};
  cells[2] = {FrictionCell::none};
  cells[3] = {FrictionCell::measured, 0.01};
  cells[4] = {FrictionCell::measured, 3};
  const QImage image = painted(HourCellsPainter{cells, {kInk, kGround, kStrike}}, {240, 40});
  const auto at = [&](int slot, double y) { return Color(image.pixel(10 * slot + 5, int(y))); };
  EXPECT_EQ(at(0, 20), kGround);
  EXPECT_GT(at(1, 20).green(), 0x60);
  EXPECT_NE(at(2, 39), kGround);
  EXPECT_EQ(at(2, 36), kGround);
  EXPECT_NE(at(3, 38), kGround);
  EXPECT_EQ(at(3, 36), kGround);
  EXPECT_NE(at(4, 1), kGround);
  EXPECT_FALSE(isInked(image, 115, 20));  // Slot 11 was never given.
}

TEST(NightStrips, KeepEveryMarkInsideTheStrip) {
  // All equal: every dot on the baseline.
  const QImage flat = painted(UsualBandDotsPainter{{4.0, 4.0, std::nullopt}, {}, NightScale{4, 4}, kInk}, {60, 30});
  EXPECT_TRUE(isInked(flat, 10, 28));
  EXPECT_FALSE(isInked(flat, 10, 22));
  EXPECT_FALSE(isInked(flat, 50, 26));  // No value, no dot.

  // A band whose ends meet is still 2 high.
  const QImage band = painted(UsualBandDotsPainter{{}, NightBand{6, 6}, NightScale{8, 4}, kInk}, {60, 30});
  EXPECT_TRUE(isInked(band, 30, nightStripY(6, {8, 4}, 30) + 1));

  // Four nights with values give no band; five give one, between the dots.
  const std::vector<std::optional<double>> four{5.0, 6.0, 7.0, 8.0};
  EXPECT_FALSE(isInked(painted(OwnRangeDotsPainter{four, kInk}, {400, 40}), 150, 20));
  auto five = four;
  five.push_back(6.5);
  EXPECT_TRUE(isInked(painted(OwnRangeDotsPainter{five, kInk}, {400, 40}), 200, 20));

  // Three counts, one missing: two bars and a dash, the widest 30 however wide the strip.
  const QImage bars = painted(CountBarsPainter{{3, std::nullopt, 6}, kInk, {.size = 10, .color = kInk}}, {600, 40});
  EXPECT_TRUE(isInked(bars, 100 + 14, 30));
  EXPECT_FALSE(isInked(bars, 100 + 16, 30));
  EXPECT_TRUE(isInked(bars, 500, 5));
  EXPECT_FALSE(isInked(bars, 100, 10));
}

}  // namespace
}  // namespace tavi
