#include "app/design/theme.h"
#include "app/screens/timewarp/timewarp_surfaces.h"
#include "base/mood_color.h"
#include "base/numbers.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kLabelMargin = 22;

Color cellColor(int column, int row) {
  static const auto table = [] {
    std::array<Color, kMoodGridSize * kMoodGridSize> colors;
    for (int cell = 0; cell < std::ssize(colors); ++cell)
      colors[cell] = Color(moodGridColor(cell % kMoodGridSize, cell / kMoodGridSize));
    return colors;
  }();
  return table[clampTo(row, 0, kMoodGridLast) * kMoodGridSize + clampTo(column, 0, kMoodGridLast)];
}

Color beatColor(const TimewarpPoint& beat) {
  return beat.isMarker ? Color::white : cellColor(roundToInt(beat.x), roundToInt(beat.y));
}

QPointF placeOf(const TimewarpPoint& beat, QSizeF size) {
  return {beat.x / kMoodGridLast * size.width(), beat.y / kMoodGridLast * size.height()};
}

void paintGrid(Canvas& canvas, QSizeF size) {
  const QSizeF cell = size / kMoodGridSize;
  for (int row = 0; row < kMoodGridSize; ++row) {
    for (int column = 0; column < kMoodGridSize; ++column) {
      canvas.drawRect({QPointF(column * cell.width(), row * cell.height()), cell - QSizeF(0.75, 0.75)},
                      filled(cellColor(column, row).withAlpha(0.42)));
    }
  }
}

void paintTrail(Canvas& canvas, QSizeF size, std::span<const TimewarpPoint> beats) {
  for (std::size_t i = 1; i < beats.size(); ++i) {
    const double alpha = std::max(0.65 * i / (beats.size() - 1), 0.06);
    canvas.drawLine(placeOf(beats[i - 1], size), placeOf(beats[i], size),
                    stroked(beatColor(beats[i]).withAlpha(alpha), 1.6, Cap::round));
  }
}

void paintMark(Canvas& canvas, QPointF center, const TimewarpPoint& beat, bool current) {
  const Color color = beatColor(beat);
  if (beat.isMarker) {
    canvas.drawCircle(center, current ? 6 : 3.5, stroked(color.withAlpha(current ? 0.95 : 0.5), 1.4));
  } else {
    canvas.drawCircle(center, current ? 6 : 2.6, filled(color.withAlpha(current ? 1 : 0.55)));
  }
  if (!current) return;
  const double glow = 10 + 22 * clampTo((beat.kScore - 150) / 400, 0, 1);
  canvas.drawCircle(center, glow, filled(Shader::radial(center, glow, {color.withAlpha(0.45), color.withAlpha(0)})));
}

Widget edgeLabel(const QString& text, Alignment edge, const Theme& theme, int quarterTurns = 0) {
  const TextStyle style{
      .size = theme.type.moodWord, .weight = 600, .letterSpacing = 1.2, .color = Color::white.withAlpha(0.7)};
  return oneLine(text, style) | QuarterTurned{quarterTurns} | aligned(edge) | padding(4);
}

}  // namespace

Widget TimewarpMoodField::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Painter painter = [read = read, shown = std::size_t(index) + 1](Canvas& canvas, QSizeF size) {
    const auto beats = std::span(read->points).first(std::min(shown, read->points.size()));
    paintGrid(canvas, size);
    paintTrail(canvas, size, beats);
    for (const TimewarpPoint& beat : beats) paintMark(canvas, placeOf(beat, size), beat, &beat == &beats.back());
  };
  return Stack{.expand = true,
               .children =
                   {
                       CustomPaint{.painter = painter} | clipped(theme.radius.banner) | padding(kLabelMargin),
                       edgeLabel("ACTIVATED", Alignment::top, theme),
                       edgeLabel("DRAINED", Alignment::bottom, theme),
                       edgeLabel("STRAINED", Alignment::left, theme, 3),
                       edgeLabel("CLEAR", Alignment::right, theme, 1),
                   }} |
         AspectRatio{1};
}

}  // namespace tavi
