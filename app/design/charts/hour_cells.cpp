#include "app/design/charts/hour_cells.h"

#include "base/numbers.h"

namespace tavi {
namespace {

constexpr int kSlots = 24;
constexpr double kGapShare = 0.18;
constexpr double kRadius = 2;
constexpr double kLeastBar = 2.5;
constexpr double kFloorAlpha = 0.5;
constexpr double kBarAlpha = 0.35;
constexpr double kBarAlphaGrowth = 0.55;

}  // namespace

bool HourCellsPainter::operator==(const HourCellsPainter& other) const {
  return cells == other.cells && colours == other.colours;
}

void HourCellsPainter::operator()(Canvas& canvas, QSizeF size) const {
  const double pitch = size.width() / kSlots;
  const double height = size.height();
  QRectF slot(pitch * kGapShare / 2, 0, pitch * (1 - kGapShare), height);
  for (std::size_t i = 0; i < cells.size() && i < kSlots; ++i, slot.translate(pitch, 0)) {
    const FrictionCellReading& cell = cells[i];
    canvas.drawRoundedRect(slot, kRadius, stroked(colours.outline));
    switch (cell.state) {
      case FrictionCell::unobserved: break;
      case FrictionCell::notCounted:
        canvas.drawLine({slot.left() + 1, height - 1}, {slot.right() - 1, 1}, stroked(colours.strike));
        break;
      case FrictionCell::none:
        canvas.drawLine({slot.left(), height - 0.5}, {slot.right(), height - 0.5},
                        stroked(colours.bar.faded(kFloorAlpha)));
        break;
      case FrictionCell::measured: {
        const double t = clampTo(cell.value, 0.0, 1.0);
        const double tall = clampTo(height * t, kLeastBar, height);
        canvas.drawRoundedRect(QRectF(slot.left(), height - tall, slot.width(), tall), kRadius,
                               filled(colours.bar.faded(kBarAlpha + kBarAlphaGrowth * t)));
        break;
      }
    }
  }
}

}  // namespace tavi
