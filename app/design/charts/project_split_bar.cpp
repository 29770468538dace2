#include "app/design/charts/project_split_bar.h"

#include <algorithm>

#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kBarHeight = 10;
constexpr double kPartGap = 2;
constexpr double kRadius = 2;
constexpr double kHoldingOpacity = 0.38;

}  // namespace

SplitBarWidths splitBarWidths(std::int64_t working, std::int64_t holding, double scale, double width) {
  const std::int64_t total = working + holding;
  if (scale <= 0 || total <= 0) return {};
  const double bar = std::clamp(width * double(total) / scale, 0.0, width);
  const double workingWidth = bar * double(working) / double(total);
  return {workingWidth, bar - workingWidth};
}

Widget ProjectSplitBar::build(Context&) const {
  const auto paint = [bar = *this](Canvas& canvas, QSizeF size) {
    const SplitBarWidths widths =
        splitBarWidths(bar.workingMinutes, bar.holdingMinutes, bar.scaleMinutes, size.width());
    if (widths.working > 0) {
      canvas.drawRoundedRect({0, 0, widths.working, size.height()}, Radii(kRadius, 0, 0, kRadius), filled(bar.color));
    }
    if (bar.drawHolding && widths.holding > 0) {
      const QRectF holding(widths.working + kPartGap, 0, std::max(0.0, widths.holding - kPartGap), size.height());
      const Radii corners(0, kRadius, kRadius, 0);
      canvas.drawRoundedRect(holding, corners, filled(bar.color.faded(kHoldingOpacity)));
      canvas.drawRoundedRect(holding, corners, stroked(bar.border, 0.5));
    }
  };
  return CustomPaint{.height = kBarHeight, .painter = paint} | decorative();
}

}  // namespace tavi
