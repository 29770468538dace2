#pragma once

#include <QGlyphRun>

#include <memory>
#include <vector>

#include "ui/text/text_painter.h"

namespace tavi {

// Shaped and broken text, without its colours. Lengths are logical pixels; only the glyphs are oversampled.
struct Paragraph {
  struct Line {
    double width = 0;
    double baseline = 0;
  };

  // What one run has on one line.
  struct Piece {
    int run = 0;
    int line = 0;
    QRectF box;
    QList<QGlyphRun> glyphs;
  };

  std::vector<Line> lines;
  std::vector<Piece> pieces;
  QSizeF size{0, 0};
  bool truncated = false;
};

// Shapes `runs`, or finds them among the paragraphs shaped lately. UI thread only.
std::shared_ptr<const Paragraph> shapeParagraph(const std::vector<TextRun>& runs, double maxWidth, int maxLines);

}  // namespace tavi
