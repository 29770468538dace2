#pragma once

#include <QRect>

#include <optional>

class QMouseEvent;
class QWidget;

namespace tavi::host {

// Lets the user resize a frameless square window by its rim, within the window's own limits. A window manager would
// not keep it square.
class SquareResizer {
 public:
  explicit SquareResizer(QWidget& window) : window_(window) {}

  // Whether the event belonged to a resize.
  bool handle(const QMouseEvent& event);

 private:
  struct Grab {
    Qt::Edges edges;
    QPoint pointer;
    QRect frame;
  };

  Qt::Edges edgesAt(QPointF position) const;
  void resizeTo(QPoint pointer);
  void showCursorFor(Qt::Edges edges);

  QWidget& window_;
  std::optional<Grab> grab_;
  bool showsCursor_ = false;
};

}  // namespace tavi::host
