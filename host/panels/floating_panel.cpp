#include "host/panels/floating_panel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "host/panels/check_in/panel_parking.h"
#include "host/panels/panel_style.h"
#include "host/saved_frames.h"
#include "host/status_item/tray.h"

namespace tavi::host {
namespace {

constexpr Duration kSettleTime = 500ms;
constexpr int kClearOfTheItem = 20;

}  // namespace

FloatingPanel::FloatingPanel(const Desktop& desktop, const QString& title, QString frameName, QSize firstSize)
    : Window(desktop.clock, {.floatingPanel = true, .translucent = desktop.windows.hasCompositor()}),
      desktop_(desktop),
      frameName_(std::move(frameName)),
      settling_(desktop.clock) {
  setWindowTitle(title);
  QRect first({}, firstSize);
  first.moveCenter(screen()->availableGeometry().center());
  const std::optional<QRect> saved = restoreFrame(frameName_);
  hasSavedFrame_ = saved.has_value();
  setGeometry(saved.value_or(first));
}

FloatingPanel::~FloatingPanel() { rememberPendingFrame(); }

void FloatingPanel::setContent(Widget content) {
  setRoot(std::move(content) | PanelTheme{.appearance = desktop_.appearance,
                                          .composited = testAttribute(Qt::WA_TranslucentBackground),
                                          .chosenDark = &chosenDark_});
}

void FloatingPanel::showInFront() {
  show();
  raise();
}

void FloatingPanel::setRemembersFrame(bool remembers) {
  rememberPendingFrame();
  remembersFrame_ = remembers;
}

QRect FloatingPanel::firstFrameNearTheTray(QSize size, int inward) const {
  const std::optional<QPoint> item = desktop_.tray.itemPlace();
  const QScreen* itemScreen = item ? QGuiApplication::screenAt(*item) : nullptr;
  const QRectF room = (itemScreen ? itemScreen : screen())->availableGeometry();
  const Corner corner = item ? cornerOf(QRectF(*item, QSizeF(1, 1)), room) : Corner::topRight;
  QRectF frame = parkedFrame(corner, size, room);
  // A tray's bar may lie inside the screen's free area, and then it runs along the edge past every panel there.
  if (item && frame.contains(*item)) {
    const bool top = corner == Corner::topLeft || corner == Corner::topRight;
    top ? frame.moveTop(item->y() + kClearOfTheItem) : frame.moveBottom(item->y() - kClearOfTheItem);
  }
  const bool left = corner == Corner::topLeft || corner == Corner::bottomLeft;
  return fittedInto(frame.translated(left ? inward : -inward, 0).toRect(), room.toRect());
}

bool FloatingPanel::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Close: event->ignore(); return true;
    case QEvent::Move:
    case QEvent::Resize:
      if (isVisible() && remembersFrame_) settling_.once(kSettleTime, [this] { saveFrame(frameName_, geometry()); });
      break;
    case QEvent::MouseButtonPress: {
      const auto& press = static_cast<const QMouseEvent&>(*event);
      if (press.button() != Qt::LeftButton) break;
      activateWindow();
      if (isBackgroundAt(press.position()) && windowHandle()->startSystemMove()) return true;
      break;
    }
    default: break;
  }
  return Window::event(event);
}

void FloatingPanel::rememberPendingFrame() {
  if (settling_.isActive()) saveFrame(frameName_, geometry());
  settling_.cancel();
}

}  // namespace tavi::host
