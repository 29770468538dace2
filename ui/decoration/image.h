#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

#include "ui/assets/icon.h"
#include "ui/core/widget.h"
#include "ui/layout/transform.h"
#include "ui/paint/color.h"

namespace tavi {

class Canvas;

// An icon, in the colour of the surrounding text unless it is given one: `Glyph{Icon::check, 14, accent}`.
struct Glyph {
  Icon icon = Icon::circle;
  double size = 16;
  std::optional<Color> color;
  // What a screen reader says; without it the icon is decoration.
  QString label;
  // Fills the outline, for simple shapes such as `circle`, `play` or `heart`.
  bool filled = false;
  Widget build(Context& context) const;
};

// An SVG document fitted into a box; `tint` replaces all its colours. A document that does not parse draws nothing.
struct Svg {
  QByteArray source;
  double width = 24;
  double height = 24;
  std::optional<Color> tint;
  Widget build(Context& context) const;
};

struct Image {
  QImage image;
  Fit fit = Fit::contain;
  Widget build(Context& context) const;
};

void drawIcon(Canvas& canvas, Icon icon, const QRectF& box, Color color, bool filled = false);
void drawSvg(Canvas& canvas, const QByteArray& source, const QRectF& box, std::optional<Color> tint = {});

}  // namespace tavi
