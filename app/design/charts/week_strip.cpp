#include "app/design/charts/week_strip.h"

#include <algorithm>

#include "app/design/theme.h"
#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kTwoColumnsBelow = 620;
constexpr double kTileGap = 12;
constexpr double kDayCell = 20;
constexpr double kDayRowHeight = 12;
constexpr std::size_t kWeekDays = 7;

QString markMeaning(WeekWordMark mark) {
  switch (mark) {
    case WeekWordMark::above: return "above your usual";
    case WeekWordMark::notAbove: return "at or below";
    case WeekWordMark::notCounted: return "day not counted";
    case WeekWordMark::unread: return "nothing to read";
  }
  return {};
}

void paintDayMarks(Canvas& canvas, QSizeF size, const std::vector<WeekWordMark>& marks, Color ink, Color secondary,
                   Color border) {
  if (marks.empty()) return;
  const double cell = std::min(kDayCell, size.width() / double(marks.size()));
  const double y = size.height() / 2;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const double x = cell * (double(i) + 0.5);
    switch (marks[i]) {
      case WeekWordMark::above: canvas.drawCircle({x, y}, 4, filled(ink)); break;
      case WeekWordMark::notAbove: canvas.drawCircle({x, y}, 3.4, stroked(secondary, 1.4)); break;
      case WeekWordMark::notCounted: canvas.drawLine({x - 3, y}, {x + 3, y}, stroked(border, 1.4)); break;
      case WeekWordMark::unread: canvas.drawLine({x, y - 3.5}, {x, y + 3.5}, stroked(border, 1.4)); break;
    }
  }
}

Widget weekStripTile(const WeekStripTile& tile, const SurfacePalette& palette, bool focused) {
  const Color ink = focused ? palette.ink : palette.inkSecondary;
  const TextStyle value = tile.emphasised ? TextStyle{.size = 21, .weight = 600} : TextStyle{.size = 13, .weight = 400};
  const std::vector<WeekWordMark> marks = tile.row.marks;
  return Column{.cross = Cross::stretch}({
             oneLine(tile.row.name.toUpper(),
                     {.family = FontFamily::mono, .size = 10, .letterSpacing = 1.1, .color = palette.inkSecondary}),
             Gap{2},
             oneLine(tile.value, value.with({.height = 1.25, .color = ink})) | aligned(Alignment::left) | height(27),
             Gap{2},
             Text{tile.caption, {.size = 12, .height = 1.35, .color = palette.inkSecondary}, 2} |
                 aligned(Alignment::topLeft) | height(33),
             when(tile.row.hasCompanion,
                  [&] {
                    return Column{.cross = Cross::stretch}({
                        Gap{8},
                        CustomPaint{.height = kDayRowHeight,
                                    .painter =
                                        [marks, ink, secondary = palette.inkSecondary, border = palette.line](
                                            Canvas& canvas, QSizeF size) {
                                          paintDayMarks(canvas, size, marks, ink, secondary, border);
                                        }} |
                            announcedAs(weekStripDayLabel(tile)),
                    });
                  }),
         }) |
         Box{.border = Border{.color = palette.line, .only = Insets(0, 0, 0, 1)}};
}

}  // namespace

int weekStripColumns(double width) { return width < kTwoColumnsBelow ? 2 : 4; }

QString weekStripDayLabel(const WeekStripTile& tile) {
  QStringList parts;
  for (std::size_t i = 0; i < std::min(tile.row.marks.size(), kWeekDays); ++i)
    parts.append(shortWeekdayName(int(i) + 1) + " " + markMeaning(tile.row.marks[i]));
  return tile.row.name + ": " + parts.join(", ");
}

Widget WeekStrip::build(Context&) const {
  return LayoutBuilder{[tiles = tiles, focus = focus](Context& context, const Constraints& constraints) {
    const Theme& theme = Theme::of(context);
    const double width = constraints.maxWidth;
    const int columns = weekStripColumns(width);
    const double tileWidth = std::max(0.0, (width - (columns - 1) * kTileGap) / columns);
    Widgets cells;
    for (const WeekStripTile& tile : tiles)
      cells.push_back(weekStripTile(tile, theme, focus == tile.row.id) | tavi::width(tileWidth));
    return Column{.cross = Cross::stretch}({
               Box{.height = 1, .color = theme.line},
               Wrap{.gap = kTileGap, .cross = Cross::start}(std::move(cells)),
           }) |
           padding(0, 16, 0, 0);
  }};
}

WeekStrip weekStripOf(const HoldingMeasure& measure, std::optional<WeekWordFigure> focus) {
  WeekStrip strip;
  for (const HoldingCaption& caption : measure.captions) {
    const QString id = kWeekWordFigures.id(caption.entry.figure);
    strip.tiles.push_back({.row = {.id = id,
                                   .name = kWeekWordFigures.label(caption.entry.figure),
                                   .marks = {caption.entry.marks.begin(), caption.entry.marks.end()},
                                   .hasCompanion = measure.hasLaneRecord},
                           .value = caption.value,
                           .caption = caption.unit,
                           .emphasised = caption.measured});
  }
  if (focus) strip.focus = kWeekWordFigures.id(*focus);
  return strip;
}

}  // namespace tavi
