#include "app/design/palette.h"
#include "app/design/theme.h"
#include "app/screens/timewarp/timewarp_surfaces.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kLabelClearance = 12;

struct BeatTick {
  double length = 0;
  double thickness = 1.2;
  Color color;
  QString label;
  Color labelColor;
};

BeatTick tickOf(const TimewarpPoint& beat, bool current, std::optional<int> newMonth) {
  const SurfacePalette& dark = surfacePalette(Brightness::dark);
  if (current) return {.length = 44, .thickness = 2.4, .color = dark.accent};
  if (beat.isMove)
    return {.length = 24,
            .color = Color::white.withAlpha(0.4),
            .label = beat.label,
            .labelColor = Color::white.withAlpha(0.45)};
  if (beat.isMarker || beat.note) {
    return {.length = 30,
            .color = Color::white.withAlpha(0.75),
            .label = beat.isMarker ? beat.label : *beat.note,
            .labelColor = Color::white.withAlpha(0.8)};
  }
  if (newMonth)
    return {.length = 30,
            .color = dark.inkTertiary.withAlpha(0.9),
            .label = shortMonthName(*newMonth),
            .labelColor = dark.inkSecondary};
  return {.length = 18, .color = dark.inkTertiary.withAlpha(0.45)};
}

// Oldest first, so that of two labels that would collide the older one is written.
void paintTrack(Canvas& canvas, QSizeF size, std::span<const TimewarpPoint> beats, std::size_t current,
                double labelSize) {
  double lastLabelY = kUnbounded;
  int previousMonth = 0;
  for (std::size_t i = 0; i < beats.size(); ++i) {
    const double y = size.height() * (beats.size() == 1 ? 0.5 : 1 - double(i) / (beats.size() - 1));
    const int month = beats[i].at.localDate().month();
    const BeatTick tick = tickOf(beats[i], i == current,
                                 std::exchange(previousMonth, month) == month ? std::nullopt : std::optional(month));
    const double left = size.width() - tick.length;
    canvas.drawLine({size.width(), y}, {left, y}, stroked(tick.color, tick.thickness, Cap::round));
    if (tick.label.isEmpty() || lastLabelY - y < kLabelClearance) continue;
    lastLabelY = y;
    const TextStyle style{.family = FontFamily::mono, .size = labelSize, .color = tick.labelColor};
    TextPainter(collapseWhitespace(tick.label).toUpper(), style, {.maxWidth = left - 10, .maxLines = 1})
        .paint(canvas, {left - 6, y}, Alignment::right);
  }
}

}  // namespace

Widget TimewarpBeatTrack::build(Context& context) const {
  const PointerHandler seek = [onSeek = onSeek, last = int(read->points.size()) - 1](const PointerEvent& event) {
    if (last < 0 || event.size.height() <= 0) return;
    onSeek(roundToInt((1 - clampTo(event.position.y() / event.size.height(), 0, 1)) * last));
  };
  const double labelSize = Theme::of(context).type.beatTick;
  return CustomPaint{.painter = [read = read, index = index, labelSize](
                                    Canvas& canvas,
                                    QSizeF size) { paintTrack(canvas, size, read->points, index, labelSize); }} |
         GestureDetector{.onTapDown = seek, .onDragUpdate = seek, .cursor = Qt::PointingHandCursor} |
         key("timewarp-track");
}

}  // namespace tavi
