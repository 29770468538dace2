#include "host/panels/check_in/mood_grid.h"

#include <algorithm>
#include <deque>

#include "base/mood_color.h"
#include "ui/ui.h"

namespace tavi::host {
namespace {

constexpr double kCornerRadius = 10;
constexpr double kMarkDiameter = 14;
constexpr double kRippleDiameter = 56;
constexpr Duration kRippleTime = 600ms;
constexpr Duration kDemoDotHold = 1400ms;
constexpr int kCellsPerKey = 2;
constexpr QPoint kMiddle{kMoodGridSize / 2, kMoodGridSize / 2};

QPointF centerOf(QPoint cell, double side) { return (QPointF(cell) + QPointF(0.5, 0.5)) * side / kMoodGridSize; }

QPoint cellAt(const PointerEvent& pointer) {
  const QPointF inCells = pointer.position * kMoodGridSize / pointer.size.width();
  return {clampTo(truncateToInt(inCells.x()), 0, kMoodGridLast), clampTo(truncateToInt(inCells.y()), 0, kMoodGridLast)};
}

// The colour field as an image over the kept pixels, which it does not copy.
const QImage& moodField() {
  static const QImage field(reinterpret_cast<const uchar*>(moodFieldPixels().data()), kMoodFieldSide, kMoodFieldSide,
                            QImage::Format_RGB32);
  return field;
}

// The bottom left corner, where the two waters meet, stays square.
Widget paintedGrid(const MoodImprints& imprints) {
  const auto painter = [&imprints](Canvas& canvas, QSizeF size) {
    canvas.drawImage(moodField(), canvas.snapped({{0, 0}, size}));
    for (const MoodImprints::Imprint& imprint : imprints.all()) {
      const QPointF center = centerOf(imprint.cell, size.width());
      canvas.drawCircle(center, kMarkDiameter / 2, filled(Color::white.withAlpha(imprint.opacity)));
      canvas.drawCircle(center, kMarkDiameter / 2 - 0.5, stroked(Color::black.withAlpha(0.6 * imprint.opacity)));
    }
  };
  return CustomPaint{.painter = painter, .repaint = &imprints, .bleed = 0} |
         clipped({kCornerRadius, kCornerRadius, kCornerRadius, 0}) | RasterCache{};
}

Widget spreadingRing() {
  return Animated{.value = 1, .from = 0, .duration = kRippleTime, .builder = [](double spread) {
                    const auto painter = [spread](Canvas& canvas, QSizeF size) {
                      canvas.drawCircle(QRectF({0, 0}, size).center(),
                                        std::lerp(kMarkDiameter, kRippleDiameter, spread) / 2,
                                        stroked(Color::white.withAlpha(0.55 * (1 - spread)), 1.8));
                    };
                    return CustomPaint{.painter = painter, .bleed = 1} | sized(kRippleDiameter, kRippleDiameter);
                  }};
}

Widget selectionRing(QPointF center, bool followsPointer) {
  const Widget ring = Box{.radius = kFullyRound, .border = Border{Color::white, 2}};
  const QRectF frame = rectFromCenter(center, kMarkDiameter, kMarkDiameter);
  return AnimatedRect{.value = frame, .duration = followsPointer ? 0ms : 150ms, .builder = [ring](QRectF now) {
                        return Stack{.children = {ring | positionedAt(now)}};
                      }};
}

class MoodGridState final : public State<MoodGridSquare> {
  struct Ripple {
    int id;
    QPoint cell;
  };

  void init() override {
    listen(widget().stores.mark.entered.listen([this](QPoint cell) { tasks().start(ripple(cell)); }));
    listen(widget().stores.demoPulses.listen([this](QPoint cell) {
      tasks().start(ripple(cell));
      tasks().start(showDemoDot(cell));
    }));
  }

  Widget build(Context& context) override {
    MoodMark& mark = widget().stores.mark;
    context.watch(mark);
    if (!grid_) grid_ = paintedGrid(mark.imprints);
    const double side = widget().side;
    const auto ring = [&](const Ripple& ripple) {
      return spreadingRing() | centeredAt(centerOf(ripple.cell, side)) | key(QString::number(ripple.id));
    };
    const auto selection = [&](QPoint cell) {
      return selectionRing(centerOf(cell, side), mark.isDragging()) | key("selection");
    };
    const PointerHandler press = [&mark](const PointerEvent& pointer) { mark.press(cellAt(pointer)); };
    const PointerHandler release = [&mark](const PointerEvent&) { mark.release(); };
    return Stack{.expand = true,
                 .children = {grid_, each(ripples_, ring), demoDot(), when(mark.selected(), selection)}} |
           GestureDetector{.onTapDown = press, .onTap = release, .onDragUpdate = press, .onDragEnd = release} |
           Pressable{.onPressed = [this] { markAt(widget().stores.mark.selected().value_or(kMiddle)); },
                     .radius = 0,
                     .wash = Color::transparent,
                     .label = "Mood grid, from strained to clear and from drained to activated"} |
           Focus{.onKey = [this](const KeyEvent& event) { return moveWith(event.key); }};
  }

  // The keyboard marks as a tap does: each step is a tap on the next cell, committed when the keys rest.
  bool moveWith(Qt::Key key) {
    const int across = (key == Qt::Key_Right) - (key == Qt::Key_Left);
    const int down = (key == Qt::Key_Down) - (key == Qt::Key_Up);
    if (across == 0 && down == 0) return false;
    const QPoint from = widget().stores.mark.selected().value_or(kMiddle);
    markAt({std::clamp(from.x() + across * kCellsPerKey, 0, kMoodGridLast),
            std::clamp(from.y() + down * kCellsPerKey, 0, kMoodGridLast)});
    return true;
  }

  void markAt(QPoint cell) {
    MoodMark& mark = widget().stores.mark;
    mark.press(cell);
    mark.release();
  }

  Widget demoDot() const {
    const Widget dot = Box{.width = 12, .height = 12, .color = Color::white, .radius = kFullyRound};
    const AnimatedOpacity fade = showsDemoDot_ ? AnimatedOpacity{.value = 1, .duration = 200ms}
                                               : AnimatedOpacity{.value = 0, .duration = 400ms, .curve = Curve::easeIn};
    return dot | fade | centeredAt(centerOf(demoDot_, widget().side)) | key("demo-dot");
  }

  Task<> ripple(QPoint cell) {
    ripples_.push_back({nextRippleId_++, cell});
    setState();
    co_await delay(context().clock(), kRippleTime);
    ripples_.pop_front();
    setState();
  }

  Task<> showDemoDot(QPoint cell) {
    demoDot_ = cell;
    set(showsDemoDot_, true);
    co_await delay(context().clock(), kDemoDotHold);
    set(showsDemoDot_, false);
  }

  Widget grid_;  // Kept, so that a rebuild does not paint it again.
  std::deque<Ripple> ripples_;
  int nextRippleId_ = 0;
  QPoint demoDot_;
  bool showsDemoDot_ = false;
};

}  // namespace

StatePtr MoodGridSquare::createState() { return std::make_unique<MoodGridState>(); }

}  // namespace tavi::host
