#pragma once

#include <QVariant>

#include <optional>

#include "ui/input/pointer.h"

class QInputMethodEvent;
class QKeyEvent;

namespace tavi {

// The side of a node that takes input. Positions are in the node's own coordinates.
class InputTarget {
 public:
  virtual bool takesTap(QPointF) const { return false; }
  virtual void tapDown(const PointerEvent&) {}
  virtual void tapUp(const PointerEvent&) {}
  // The press has become a drag, or ended outside.
  virtual void tapCancelled() {}

  virtual bool takesDrag(QPointF) const { return false; }
  // With the position of the press.
  virtual void dragStart(const PointerEvent&) {}
  virtual void dragUpdate(const PointerEvent&) {}
  virtual void dragEnd(const PointerEvent&) {}

  virtual void hoverChanged(bool /*inside*/) {}
  virtual void hoverMoved(const PointerEvent&) {}
  virtual std::optional<Cursor> cursorAt(QPointF) const { return std::nullopt; }
  // False when it cannot move that way, so that an outer view may.
  virtual bool scrollBy(QPointF /*distance*/) { return false; }
  // As the arrow, paging, Home and End keys do; false where it does not move so.
  virtual bool scrollByKey(int /*key*/) { return false; }

  virtual bool isTabStop() const { return false; }
  virtual void focusChanged() {}
  virtual bool keyPressed(QKeyEvent&) { return false; }

  virtual bool editsText() const { return false; }
  virtual void inputMethodEvent(QInputMethodEvent&) {}
  virtual QVariant inputMethodQuery(Qt::InputMethodQuery) const { return {}; }
  // What a screen reader's editing does: puts `text` in place of the UTF-16 units from `start` to `end` (−1: the
  // end), as if it had been typed, within the same limits. False where it edits no text.
  virtual bool replaceText(int /*start*/, int /*end*/, const QString& /*text*/) { return false; }

  // What a screen reader's "press" does.
  virtual void activate() {}

 protected:
  ~InputTarget() = default;
};

}  // namespace tavi
