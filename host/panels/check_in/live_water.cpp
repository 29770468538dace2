#include "host/panels/check_in/live_water.h"

#include <numbers>

#include "host/panels/panel_style.h"
#include "ui/ui.h"

namespace tavi::host {
namespace {

constexpr Duration kLevelChange = 300ms;
// The water moves for much of the day, so it does so at about half the screen's rate.
constexpr Duration kWaterFrame = 34ms;
constexpr Duration kFlashTime = 900ms;
constexpr double kLeastEasedDistance = 2;
constexpr double kLeastEdgeLevel = 0.001;
constexpr double kLeastLevelWithSurface = 0.02;
constexpr double kSurfaceThickness = 1.5;
constexpr double kEdgeInset = 1.5;

// Water that is densest at its base: the bottom of a vertical gauge, the left of a horizontal one.
void paintWaterGauge(Canvas& canvas, QSizeF size, Axis axis, double level, Color color, bool plain) {
  if (level <= 0) return;
  const bool vertical = axis == Axis::vertical;
  const QRectF water = vertical ? QRectF(0, size.height() * (1 - level), size.width(), size.height() * level)
                                : QRectF(0, 0, size.width() * level, size.height());
  canvas.drawRect(water, filled(Shader::linear(vertical ? water.topLeft() : water.bottomRight(), water.bottomLeft(),
                                               {color.faded(0.3), color.faded(0.5)})));
  if (plain || level <= kLeastLevelWithSurface) return;
  const QRectF surface = vertical ? QRectF(0, water.top(), water.width(), kSurfaceThickness)
                                  : QRectF(water.right() - kSurfaceThickness, 0, kSurfaceThickness, water.height());
  canvas.drawRect(surface, filled(color.faded(0.65)));
}

// A line along the panel's left or bottom edge. The two meet where the bottom left corner's curve ends.
Path edgeWaterShape(QSizeF size, Axis axis, double level, double cornerRadius) {
  const QRectF edge = inflated({{0, 0}, size}, -kEdgeInset);
  const double radius = std::max(cornerRadius - kEdgeInset, 0.0);
  const double length = level * std::max((axis == Axis::vertical ? edge.height() : edge.width()) - 2 * radius, 0.0);
  Path path;
  path.moveTo(edge.left() + radius, edge.bottom());
  if (axis == Axis::horizontal) return path.lineTo(edge.left() + radius + length, edge.bottom());
  constexpr double kQuarter = std::numbers::pi / 2;
  if (radius > 0) path.arcTo({edge.left(), edge.bottom() - 2 * radius, 2 * radius, 2 * radius}, kQuarter, kQuarter);
  return path.lineTo(edge.left(), edge.bottom() - radius - length);
}

class LiveWaterState final : public State<LiveWater> {
  void init() override {
    jumpToLevels();
    listen(demand().y, [this] { easeToLevels(); });
    listen(demand().x, [this] { easeToLevels(); });
    listen(demand().revealLevel, [this] { followReveal(); });
    listen(demand().impulses.listen([this](const QString& kind) {
      if (kind == "session_end" || context().reducedMotion()) return;
      flash_.setValue(1);
      flash_.animateTo(0, kFlashTime, Curve::easeOut);
    }));
  }

  Widget build(Context& context) override {
    context.watch(demand().revealing);
    const PanelStyle style = PanelStyle::of(context);
    const Color color = widget().stores.loadTint().value_or(style.secondary());
    return Stack{
        .expand = true,
        .children = {widget().layout.hasMargins() ? marginGauges(color) : edgeWaters(color, style), flashDot(color)}};
  }

  Widget marginGauges(Color color) const {
    const auto& [width, height, inset, grid] = widget().layout;
    const auto gauge = [&](Axis axis, const ValueNotifier<double>& level, const QRectF& frame) {
      const auto painter = [axis, &level, color, plain = demand().revealing.value()](Canvas& canvas, QSizeF size) {
        paintWaterGauge(canvas, size, axis, level.value(), color, plain);
      };
      return CustomPaint{.painter = painter, .repaint = &level, .bleed = 0} |
             AnimatedOpacity{.value = widget().stores.readingOpacity(), .duration = 250ms} | positionedAt(frame);
    };
    return Stack{.children = {gauge(Axis::vertical, vertical_, {0, 0, inset, height}),
                              gauge(Axis::horizontal, horizontal_, {inset, height - inset, width - inset, inset})}};
  }

  Widget edgeWaters(Color color, const PanelStyle& style) const {
    const double radius = style.cornerRadius();
    const auto line = [radius](Axis axis, const ValueNotifier<double>& level, const Paint& paint) -> Widget {
      const auto painter = [=, &level](Canvas& canvas, QSizeF size) {
        if (level.value() > kLeastEdgeLevel) canvas.drawPath(edgeWaterShape(size, axis, level.value(), radius), paint);
      };
      return CustomPaint{.painter = painter, .repaint = &level, .bleed = 0};
    };
    const auto bothEdges = [&](const Paint& paint) {
      return Widgets{line(Axis::vertical, vertical_, paint), line(Axis::horizontal, horizontal_, paint)};
    };
    const Widget loadBorder =
        AnimatedColor{.value = widget().stores.loadTint().value_or(Color::transparent),
                      .duration = 600ms,
                      .curve = Curve::easeInOut,
                      .builder = [radius](Color tint) { return Box{.radius = radius, .border = Border{tint, 3}}; }};
    return Stack{.expand = true,
                 .children = {loadBorder, bothEdges(stroked(color.faded(0.9), 5)),
                              when(!demand().revealing.value(), bothEdges(stroked(Color::white.withAlpha(0.35), 2)))}};
  }

  Widget flashDot(Color color) const {
    const CheckInLayout& layout = widget().layout;
    const double diameter = layout.hasMargins() ? 2.2 * layout.inset : 28;
    const double fromCorner = layout.hasMargins() ? layout.inset / 2 : 4;
    const auto painter = [this, color](Canvas& canvas, QSizeF size) {
      if (flash_.value() > 0) canvas.drawOval({{0, 0}, size}, filled(color.faded(0.38 * flash_.value())));
    };
    return CustomPaint{.painter = painter, .repaint = &flash_, .bleed = 0} |
           positionedAt(rectFromCenter({fromCorner, layout.height - fromCorner}, diameter, diameter));
  }

  QPointF shownLevels() const { return {horizontal_.value(), vertical_.value()}; }
  QPointF targetLevels() const { return {demand().horizontalLevel(), demand().verticalLevel()}; }

  void show(QPointF levels) {
    horizontal_.set(levels.x());
    vertical_.set(levels.y());
  }

  void jumpToLevels() {
    easing_.cancel();
    show(targetLevels());
  }

  void easeToLevels() {
    const double distance = (targetLevels() - shownLevels()).manhattanLength() * widget().layout.height;
    if (distance < kLeastEasedDistance || context().reducedMotion()) return jumpToLevels();
    easedFor_ = {};
    easing_.every(kWaterFrame, [this, from = shownLevels()] {
      easedFor_ += kWaterFrame;
      if (easedFor_ >= kLevelChange) return jumpToLevels();
      show(from + (targetLevels() - from) * Curve::easeOut(progressOf(easedFor_, kLevelChange)));
    });
  }

  // The drain comes in small steps already.
  void followReveal() { demand().verticalLevel() > vertical_.value() ? easeToLevels() : jumpToLevels(); }

  LiveDemandStore& demand() const { return widget().stores.liveDemand; }

  ValueNotifier<double> vertical_;
  ValueNotifier<double> horizontal_;
  Duration easedFor_{};
  StateTimer easing_{*this};
  AnimationController flash_{*this, kFlashTime};
};

}  // namespace

StatePtr LiveWater::createState() { return std::make_unique<LiveWaterState>(); }

}  // namespace tavi::host
