#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/metrics/week/week_figure_reading.h"
#include "ui/core/widget.h"
#include "ui/paint/canvas.h"
#include "ui/paint/path.h"
#include "ui/paint/text_style.h"

// The four week figures drawn as small pictograms on a dark tile, in every theme alike.
namespace tavi {

struct WeekFigureStyle {
  Color background;
  Color ink;    // The pictogram's strokes and fills.
  Color muted;  // The count label.
  TextStyle labelStyle;
  double cornerRadius = 8;

  bool operator==(const WeekFigureStyle&) const = default;
};

// The one look of every tile.
const WeekFigureStyle& weekFigureStyle();

// A glyph in a design square of 96 by 96 units, y pointing down.
struct FigureGlyphShape {
  struct Circle {
    QPointF centre;
    double radius = 0;
  };
  std::optional<Circle> circle;
  Path path;
  bool filled = false;
  double strokeWidth = 0;
  std::optional<Path> head;  // Always filled: the arrowhead of a stroked line.
};

struct FigureGlyphLabel {
  QString text;
  QPointF anchor;
  bool startAnchored = false;  // Else the text ends at the anchor.
};

struct FigureGlyph {
  std::vector<FigureGlyphShape> shapes;
  std::optional<FigureGlyphLabel> label;
};

FigureGlyph figureGlyphFor(const WeekFigureReading& reading);

// What assistive technology reads for the tile: "Holding, 3 days above your usual".
QString weekFigureSentence(const WeekFigureReading& reading);

// Paints the reading's glyph, centred in the largest square that fits.
void paintWeekFigure(Canvas& canvas, QSizeF size, const WeekFigureReading& reading, const WeekFigureStyle& style);

// One reading as a square tile of `size` a side: 84 beside a word, 64 among the four, 44 in the kept weeks.
struct WeekFigureLine {
  WeekFigureReading reading;
  WeekFigureStyle style = weekFigureStyle();
  double size = 84;

  Widget build(Context& context) const;
};

}  // namespace tavi
