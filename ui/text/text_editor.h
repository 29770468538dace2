#pragma once

#include <QVariant>

#include <memory>

#include "ui/core/geometry.h"
#include "ui/paint/text_style.h"

class QEvent;
class QTextDocument;
class QWidgetTextControl;

namespace tavi {

class Canvas;

// Qt's text editing (cursor, selection, undo, clipboard, input methods) over one plain document, in logical pixels.
// Qt offers it without a widget only through a private header, which this class alone includes.
class TextEditor {
 public:
  TextEditor();
  ~TextEditor();

  void configure(const TextStyle& style, TextAlign align, bool wraps, bool editable);
  void setWidth(double width);

  QString text() const;
  // Starts afresh, with the cursor at the end and nothing to undo.
  void setText(const QString& text);
  // Corrects the edit that has just been made, as a part of it.
  void amendText(const QString& text);
  // Puts `text` in place of the units from `start` to `end`, as one edit that can be undone, with the cursor after it.
  void replace(int start, int end, const QString& text);
  void clearSelection();
  bool isComposing() const;

  // Gives a key or input method event to Qt; answers whether it was used.
  bool process(QEvent& event);
  void processMouse(int type, QPointF position, Qt::KeyboardModifiers modifiers);
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const;

  int lineCount() const;
  double lineHeight() const { return lineHeight_; }
  double baseline() const { return baseline_; }
  double contentWidth() const;
  QRectF caretRect() const;
  // Of the first line.
  double xOfPosition(int position) const;
  void paint(Canvas& canvas, const QRectF& visible, Color ink, Color selection) const;

 private:
  void applyBlockFormat();
  // Made on the first use that needs a cursor, so that a pane that only shows its fields makes none: until then the
  // document alone is laid out and painted, its cursor at its end and nothing selected.
  QWidgetTextControl& control() const;

  // The control's document, which outlives the control.
  std::unique_ptr<QTextDocument> document_;
  mutable std::unique_ptr<QWidgetTextControl> control_;
  Qt::TextInteractionFlags interaction_ = Qt::TextSelectableByMouse;
  double lineHeight_ = 0;
  // What the line height adds to the font's own.
  double leading_ = 0;
  double baseline_ = 0;
};

}  // namespace tavi
