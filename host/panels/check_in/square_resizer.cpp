#include "host/panels/check_in/square_resizer.h"

#include <QMouseEvent>
#include <QWidget>

#include "base/numbers.h"

namespace tavi::host {
namespace {

constexpr double kRimWidth = 4;
constexpr Qt::Edges kSides = Qt::LeftEdge | Qt::RightEdge;
constexpr Qt::Edges kEnds = Qt::TopEdge | Qt::BottomEdge;

Qt::CursorShape cursorFor(Qt::Edges edges) {
  if (!(edges & kEnds)) return Qt::SizeHorCursor;
  if (!(edges & kSides)) return Qt::SizeVerCursor;
  return edges.testFlag(Qt::LeftEdge) == edges.testFlag(Qt::TopEdge) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
}

}  // namespace

bool SquareResizer::handle(const QMouseEvent& event) {
  const QPoint pointer = event.globalPosition().toPoint();
  if (grab_) {
    resizeTo(pointer);
    if (!event.buttons().testFlag(Qt::LeftButton)) grab_.reset();
    return true;
  }
  const bool isPress = event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton;
  const bool isHover = event.type() == QEvent::MouseMove && !event.buttons();
  if (!isPress && !isHover) return false;
  const Qt::Edges edges = edgesAt(event.position());
  showCursorFor(edges);
  if (edges && isPress) grab_ = {edges, pointer, window_.geometry()};
  return edges != Qt::Edges();
}

Qt::Edges SquareResizer::edgesAt(QPointF position) const {
  return Qt::Edges()
      .setFlag(Qt::LeftEdge, position.x() < kRimWidth)
      .setFlag(Qt::TopEdge, position.y() < kRimWidth)
      .setFlag(Qt::RightEdge, position.x() >= window_.width() - kRimWidth)
      .setFlag(Qt::BottomEdge, position.y() >= window_.height() - kRimWidth);
}

void SquareResizer::resizeTo(QPoint pointer) {
  const auto& [edges, start, before] = *grab_;
  const QPoint moved = pointer - start;
  const int wider = edges & Qt::LeftEdge ? -moved.x() : moved.x();
  const int taller = edges & Qt::TopEdge ? -moved.y() : moved.y();
  const int growth = !(edges & kEnds) ? wider : !(edges & kSides) ? taller : std::max(wider, taller);
  const int side = clampTo(before.width() + growth, window_.minimumWidth(), window_.maximumWidth());
  QRect frame(before.topLeft(), QSize(side, side));
  if (edges & Qt::LeftEdge) frame.moveRight(before.right());
  if (edges & Qt::TopEdge) frame.moveBottom(before.bottom());
  window_.setGeometry(frame);
}

void SquareResizer::showCursorFor(Qt::Edges edges) {
  if (edges) {
    window_.setCursor(cursorFor(edges));
  } else if (showsCursor_) {
    window_.unsetCursor();
  }
  showsCursor_ = edges != Qt::Edges();
}

}  // namespace tavi::host
