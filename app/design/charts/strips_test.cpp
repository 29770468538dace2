#include <QImage>

#include "app/design/charts/hour_cells.h"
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

}  // namespace
}  // namespace tavi
