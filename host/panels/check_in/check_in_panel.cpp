#include "host/panels/check_in/check_in_panel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "host/panels/check_in/check_in_layout.h"
#include "host/panels/check_in/check_in_view.h"
#include "host/saved_frames.h"
#include "host/status_item/tray.h"

namespace tavi::host {
namespace {

constexpr int kSmallestSide = 120;
constexpr int kFirstSide = 240;
constexpr int kClearOfTheItem = 20;
constexpr QSize kLargestSize(CheckInLayout::kLargestSide, CheckInLayout::kLargestSide);

QRect squareOn(const QRect& place, int side) {
  return {place.x() + (place.width() - side) / 2, place.y() + (place.height() - side) / 2, side, side};
}

int shorterSide(const QRect& frame) { return std::min(frame.width(), frame.height()); }

bool isSkitterGesture(const QMouseEvent& event) {
  const bool isPress = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
  return isPress && (event.button() == Qt::RightButton ||
                     (event.button() == Qt::LeftButton && event.modifiers().testFlag(Qt::ControlModifier)));
}

}  // namespace

FloatingCheckInPanelController::FloatingCheckInPanelController(const Desktop& desktop)
    : FloatingPanel(desktop, "Floating Check-in", "KorviaTaviFloatingCheckInPanel", {kFirstSide, kFirstSide}),
      stores_(desktop.clock),
      mover_(*this, desktop.clock) {
  setMinimumSize(kSmallestSide, kSmallestSide);
  setMaximumSize(kLargestSize);
  setGeometry(squareOn(geometry(), shorterSide(geometry())));
  setContent(FloatingCheckInView{stores_});
}

FloatingCheckInPanelController::~FloatingCheckInPanelController() { setRoot({}); }

void FloatingCheckInPanelController::setShown(bool shown) {
  if (!shown) return hide();
  if (!isInDemo()) placeFirstIfNeeded();
  if (!isVisible()) growToLegibleIfNeeded();
  stores_.liveDemand.revealIfNeeded(desktop().appearance.settings.value().reduceMotion);
  showInFront();
}

void FloatingCheckInPanelController::setDemoFrame(const QRect& place) {
  const QRect frame = squareOn(place, std::max(shorterSide(place), kSmallestSide));
  if (isInDemo()) return mover_.jumpTo(frame);
  placeFirstIfNeeded();
  preDemoFrame_ = mover_.destination();
  stores_.isInDemo.set(true);
  setRemembersFrame(false);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  isVisible() ? mover_.easeTo(frame) : mover_.jumpTo(frame);
}

void FloatingCheckInPanelController::endDemo() {
  const std::optional<QRect> frame = std::exchange(preDemoFrame_, std::nullopt);
  if (!frame) return;
  stores_.isInDemo.set(false);
  stores_.liveDemand.apply({.bell = LiveDemandStore::kBellHidden});
  setMaximumSize(kLargestSize);
  setRemembersFrame(true);
  isVisible() ? mover_.easeTo(*frame) : mover_.jumpTo(*frame);
}

bool FloatingCheckInPanelController::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent&>(*event).key() != Qt::Key_Escape || stores_.isMasked.value()) break;
      stores_.mark.cancel();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      if (takeMouse(static_cast<QMouseEvent&>(*event))) return true;
      break;
    default: break;
  }
  return FloatingPanel::event(event);
}

bool FloatingCheckInPanelController::takeMouse(const QMouseEvent& event) {
  if (isSkitterGesture(event)) {
    skitter();
    return true;
  }
  // The grid hears nothing of a click that slips off its edge by less than a drag.
  if (event.type() == QEvent::MouseButtonRelease && event.button() == Qt::LeftButton) stores_.mark.release();
  return !isInDemo() && resizer_.handle(event);
}

bool FloatingCheckInPanelController::isBackgroundAt(QPointF position) const {
  const CheckInLayout layout(size());
  const bool onClose = !isInDemo() && !stores_.isMasked.value() && layout.closeTarget().contains(position);
  return !layout.grid.contains(position) && !onClose &&
         !(stores_.isBellClickable() && layout.bellTarget().contains(position));
}

void FloatingCheckInPanelController::skitter() {
  if (stores_.isMasked.value() || isInDemo()) return;
  const ParkingContext context{
      .visibleFrame = screen()->availableGeometry(),
      .screenFrame = screen()->geometry(),
      .pointer = QCursor::pos(),
      .occupiers = occupiedRects(desktop().windows.otherWindows(), screen()->geometry(), screen()->devicePixelRatio())};
  const Corner corner = corners_.next(geometry(), context, desktop().clock.now());
  mover_.glideTo(parkedFrame(corner, size(), context.visibleFrame).toRect());
}

// Where the user has not put it, the panel first opens in the corner of the screen nearest the tray's item, out of the
// way of the window and beside what opens it. Where the item has not been clicked it takes the top right corner, where
// desktops keep their status area.
void FloatingCheckInPanelController::placeFirstIfNeeded() {
  if (std::exchange(isPlaced_, true)) return;
  const std::optional<QPoint> item = desktop().tray.itemPlace();
  const QScreen* itemScreen = item ? QGuiApplication::screenAt(*item) : nullptr;
  const QRectF room = (itemScreen ? itemScreen : screen())->availableGeometry();
  const Corner corner = item ? cornerOf(QRectF(*item, QSizeF(1, 1)), room) : Corner::topRight;
  QRectF frame = parkedFrame(corner, size(), room);
  // Beside the item, never over it: a tray's bar may lie inside the screen's free area.
  if (item && frame.contains(*item)) {
    const bool top = corner == Corner::topLeft || corner == Corner::topRight;
    top ? frame.moveTop(item->y() + kClearOfTheItem) : frame.moveBottom(item->y() - kClearOfTheItem);
  }
  mover_.jumpTo(frame.toRect());
}

void FloatingCheckInPanelController::growToLegibleIfNeeded() {
  if (isInDemo() || shorterSide(geometry()) >= CheckInLayout::kSmallestWithMargins) return;
  mover_.jumpTo(fittedInto(squareOn(geometry(), CheckInLayout::kSmallestWithMargins), screen()->availableGeometry()));
}

}  // namespace tavi::host
