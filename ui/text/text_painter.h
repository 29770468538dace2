#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "ui/core/geometry.h"
#include "ui/paint/text_style.h"

namespace tavi {

class Canvas;
struct Paragraph;

// A stretch of a paragraph in one style.
struct TextRun {
  QString text;
  TextStyle style;
  // In place of text, room of this size in the line.
  std::optional<QSizeF> placeholder;
};

struct TextLayoutOptions {
  double maxWidth = kUnbounded;
  // Text beyond the last line is cut with an ellipsis; 0 is no limit.
  int maxLines = 0;
  TextAlign align = TextAlign::start;
};

// Plain text, laid out so that it can be measured and drawn on a canvas. Shaping is cached: make one wherever needed.
class TextPainter {
 public:
  TextPainter(const QString& text, const TextStyle& style, const TextLayoutOptions& options = {});
  explicit TextPainter(const std::vector<TextRun>& runs, const TextLayoutOptions& options = {});

  // The width is that of the longest line.
  QSizeF size() const;
  double width() const { return size().width(); }
  double height() const { return size().height(); }
  // From the top to the first line's baseline.
  double baseline() const;
  int lineCount() const;
  bool isTruncated() const;
  // The boxes that a run takes, one for each of its lines.
  std::vector<QRectF> boxesOf(int run) const;

  // Draws with the `anchor` point of the text's box at `position`; gives that box.
  QRectF paint(Canvas& canvas, QPointF position, Alignment anchor = Alignment::topLeft) const;

 private:
  double indentOf(int line) const;

  std::shared_ptr<const Paragraph> paragraph_;
  std::vector<TextStyle> styles_;
  TextAlign align_;
};

// One unwrapped line with its `anchor` point at `position`; gives the box it took. `TextPainter` does more.
QRectF drawText(Canvas& canvas, const QString& text, const TextStyle& style, QPointF position,
                Alignment anchor = Alignment::topLeft);

// Where text so aligned goes in a wider box.
Alignment alignmentOf(TextAlign align);

}  // namespace tavi
