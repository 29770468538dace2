#include "host/panels/check_in/check_in_panel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "host/panels/check_in/check_in_layout.h"
#include "host/panels/check_in/check_in_view.h"
#include "host/saved_frames.h"

namespace tavi::host {
namespace {

constexpr int kSmallestSide = 120;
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

void FloatingCheckInPanelController::placeFirstIfNeeded() {
  if (!std::exchange(isPlaced_, true)) mover_.jumpTo(firstFrameNearTheTray(size()));
}

void FloatingCheckInPanelController::growToLegibleIfNeeded() {
  if (isInDemo() || shorterSide(geometry()) >= CheckInLayout::kSmallestWithMargins) return;
  mover_.jumpTo(fittedInto(squareOn(geometry(), CheckInLayout::kSmallestWithMargins), screen()->availableGeometry()));
}

}  // namespace tavi::host
