#include "app/design/charts/friction_rows.h"

#include <algorithm>

namespace tavi {
namespace {

constexpr double kGapShare = 0.18;
constexpr double kCorner = 2;
constexpr double kLowestBar = 2.5;

}  // namespace

void FrictionRowPainter::operator()(Canvas& canvas, QSizeF size) const {
  const double column = size.width() / double(cells.size());
  const double gap = column * kGapShare;
  for (std::size_t hour = 0; hour < cells.size(); ++hour) {
    const QRectF cell(hour * column + gap / 2, 0, column - gap, size.height());
    canvas.drawRoundedRect(cell, kCorner, filled(track));
    const FrictionCellReading& reading = cells[hour];
    switch (reading.state) {
      case FrictionCell::unobserved: break;
      case FrictionCell::notCounted:
        canvas.drawLine(cell.bottomLeft() + QPointF(1, -1), cell.topRight() + QPointF(-1, 1), stroked(mark.faded(0.5)));
        break;
      case FrictionCell::none: {
        const double y = cell.bottom() - 0.5;
        canvas.drawLine({cell.left(), y}, {cell.right(), y}, stroked(mark.faded(0.5)));
        break;
      }
      case FrictionCell::measured: {
        const double height = std::clamp(std::clamp(reading.value, 0.0, 1.0) * cell.height(), kLowestBar,
                                         std::max(kLowestBar, cell.height()));
        canvas.drawRoundedRect(QRectF(cell.left(), cell.bottom() - std::min(height, cell.height()), cell.width(),
                                      std::min(height, cell.height())),
                               kCorner, filled(mark));
        break;
      }
    }
  }
}

}  // namespace tavi
