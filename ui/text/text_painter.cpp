#include "ui/text/text_painter.h"

#include <QPainter>

#include <algorithm>

#include "ui/assets/fonts.h"
#include "ui/paint/canvas.h"
#include "ui/text/glyphs_ahead.h"
#include "ui/text/paragraph.h"

namespace tavi {
namespace {

void paintGlyphs(Canvas& canvas, const QList<QGlyphRun>& glyphs, QPointF origin, Color color) {
  QPainter& painter = canvas.painter();
  const QTransform before = painter.transform();
  painter.setTransform(
      QTransform(before).translate(origin.x(), origin.y()).scale(1 / kTextOversampling, 1 / kTextOversampling));
  painter.setPen(color.toQColor());
  for (const QGlyphRun& run : glyphs) {
    glyphs_ahead::handOver(painter, run);
    painter.drawGlyphRun({0, 0}, run);
  }
  painter.setTransform(before);
}

void paintRules(Canvas& canvas, const TextStyle& style, const QRectF& box, double baseline, Color color) {
  const double size = style.size.value_or(kDefaultTextSize);
  const auto rule = [&](double belowBaseline) {
    canvas.drawRect(canvas.snapped({box.left(), baseline + belowBaseline, box.width(), std::max(1.0, size / 16)}),
                    filled(color));
  };
  if (style.underline.value_or(false)) rule(size * 0.12);
  if (style.strikeThrough.value_or(false)) rule(-size * 0.32);
}

}  // namespace

TextPainter::TextPainter(const QString& text, const TextStyle& style, const TextLayoutOptions& options)
    : TextPainter(std::vector<TextRun>{{text, style}}, options) {}

TextPainter::TextPainter(const std::vector<TextRun>& runs, const TextLayoutOptions& options)
    : paragraph_(shapeParagraph(runs, options.maxWidth, options.maxLines)), align_(options.align) {
  for (const TextRun& run : runs) styles_.push_back(run.style);
}

QSizeF TextPainter::size() const { return paragraph_->size; }

double TextPainter::baseline() const { return paragraph_->lines.front().baseline; }

int TextPainter::lineCount() const { return static_cast<int>(paragraph_->lines.size()); }

bool TextPainter::isTruncated() const { return paragraph_->truncated; }

double TextPainter::indentOf(int line) const {
  return alignmentOf(align_).place({paragraph_->lines[line].width, 0}, size()).x();
}

std::vector<QRectF> TextPainter::boxesOf(int run) const {
  std::vector<QRectF> boxes;
  for (const Paragraph::Piece& piece : paragraph_->pieces) {
    if (piece.run == run) boxes.push_back(piece.box.translated(indentOf(piece.line), 0));
  }
  return boxes;
}

QRectF TextPainter::paint(Canvas& canvas, QPointF position, Alignment anchor) const {
  const QRectF whole(position - anchor.place({0, 0}, size()), size());
  const QRectF visible = inflated(canvas.clipBounds(), 8);
  for (const Paragraph::Piece& piece : paragraph_->pieces) {
    const QPointF origin = whole.topLeft() + QPointF(indentOf(piece.line), 0);
    const QRectF box = piece.box.translated(origin);
    if (box.bottom() < visible.top() || box.top() > visible.bottom()) continue;
    const TextStyle& style = styles_[piece.run];
    const Color color = style.color.value_or(Color::black);
    if (style.background) canvas.drawRoundedRect(canvas.snapped(box), 3, filled(*style.background));
    paintGlyphs(canvas, piece.glyphs, origin, color);
    paintRules(canvas, style, box, origin.y() + paragraph_->lines[piece.line].baseline, color);
  }
  return whole;
}

QRectF drawText(Canvas& canvas, const QString& text, const TextStyle& style, QPointF position, Alignment anchor) {
  return TextPainter(text, style).paint(canvas, position, anchor);
}

Alignment alignmentOf(TextAlign align) {
  return align == TextAlign::start    ? Alignment::topLeft
         : align == TextAlign::center ? Alignment::top
                                      : Alignment::topRight;
}

}  // namespace tavi
