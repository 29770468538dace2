#include "ui/window/window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "base/first_frame.h"
#include "base/log.h"
#include "ui/core/tree.h"
#include "ui/input/input_target.h"
#include "ui/semantics/accessibility_bridge.h"

namespace tavi {
namespace {

QPointF scrollDistance(const QWheelEvent& event) {
  constexpr double kPixelsPerNotch = 72;
  // On X11 the pixel delta depends on the driver, while the angle is fine-grained for touchpads too.
  const bool trustsPixels = !event.pixelDelta().isNull() && QGuiApplication::platformName() != "xcb";
  const QPointF distance = trustsPixels
                               ? -QPointF(event.pixelDelta())
                               : -QPointF(event.angleDelta()) * kPixelsPerNotch / QWheelEvent::DefaultDeltasPerStep;
  return event.modifiers() & Qt::ShiftModifier && distance.x() == 0 ? distance.transposed() : distance;
}

}  // namespace

class Window::Host final : public TreeHost {
 public:
  Host(Window& window, Clock& clock) : window_(window), tree_(clock, *this) {
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer_, &QTimer::timeout, [this] {
      if (isOnScreen()) renderFrame();
    });
  }

  // The tree goes first, while what it calls back is still there.
  void takeDown() {
    tree_.setRoot({});
    tree_.renderFrame();
  }

  Tree& tree() { return tree_; }

  InputTarget* editor() {
    Node* focused = tree_.focus().focused();
    return focused && focused->input()->editsText() ? focused->input() : nullptr;
  }

  void renderFrame() {
    sinceFrame_.start();
    const double ratio = window_.devicePixelRatio();
    tree_.resize(window_.size(), ratio);
    frameTimer_.stop();
    runGuarded("A frame", [&] {
      for (const QRect& rect : tree_.renderFrame()) {
        window_.update(QTransform::fromScale(1 / ratio, 1 / ratio).mapRect(QRectF(rect)).toAlignedRect());
      }
      accessibility_.refresh();
    });
  }

  void scheduleFrame() override {
    if (frameTimer_.isActive() || !isOnScreen()) return;
    const auto period = static_cast<qint64>(1000 / std::clamp(window_.screen()->refreshRate(), 30.0, 120.0));
    frameTimer_.start(
        static_cast<int>(sinceFrame_.isValid() ? std::max<qint64>(0, period - sinceFrame_.elapsed()) : 0));
  }

  // Answers whether the event was the tree's, and used.
  bool deliver(QEvent& event) {
    switch (event.type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: return deliverMouse(static_cast<QMouseEvent&>(event));
      case QEvent::Wheel: {
        const auto& wheel = static_cast<QWheelEvent&>(event);
        tree_.pointer().scroll(wheel.position(), scrollDistance(wheel));
        return true;
      }
      case QEvent::KeyPress: return tree_.focus().keyPressed(static_cast<QKeyEvent&>(event));
      case QEvent::InputMethod:
        if (editor()) editor()->inputMethodEvent(static_cast<QInputMethodEvent&>(event));
        return true;
      case QEvent::Leave:
      case QEvent::Hide: tree_.pointer().leave(); return false;
      case QEvent::ActivationChange: tree_.focus().setWindowActive(window_.isActiveWindow()); return false;
      case QEvent::Show: renderFrame(); return false;
      case QEvent::Resize:
        if (window_.isVisible()) renderFrame();
        return false;
      default: return false;
    }
  }

 private:
  bool isOnScreen() const {
    return window_.isVisible() && window_.windowHandle() && window_.windowHandle()->isExposed();
  }

  bool deliverMouse(const QMouseEvent& event) {
    PointerRouter& pointer = tree_.pointer();
    if (event.type() == QEvent::MouseMove) {
      pointer.move(event.position());
    } else if (event.button() != Qt::LeftButton) {
      return false;
    } else if (event.type() == QEvent::MouseButtonRelease) {
      pointer.release(event.position());
    } else {
      pointer.press(event.position(), event.modifiers(), event.type() == QEvent::MouseButtonDblClick ? 2 : 1);
    }
    return true;
  }

  void showCursor(Qt::CursorShape shape) override {
    if (window_.cursor().shape() != shape) window_.setCursor(shape);
  }

  void focusMoved() override {
    if (window_.hasFocus()) QGuiApplication::inputMethod()->reset();
    window_.setAttribute(Qt::WA_InputMethodEnabled, editor() != nullptr);
    editingChanged();
    accessibility_.announceFocus();
  }

  void editingChanged() override {
    if (window_.hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
  }

  void announce(Node& node) override { accessibility_.announce(node); }

  Window& window_;
  QTimer frameTimer_;
  QElapsedTimer sinceFrame_;
  Tree tree_;
  AccessibilityBridge accessibility_{window_, tree_};
};

Window::Window(Clock& clock, const WindowOptions& options) : host_(std::make_unique<Host>(*this, clock)) {
  if (options.floatingPanel) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
  }
  setAttribute(options.translucent ? Qt::WA_TranslucentBackground : Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setFocus();
}

Window::~Window() { host_->takeDown(); }

void Window::setRoot(Widget root) { root ? host_->tree().setRoot(std::move(root)) : host_->takeDown(); }

bool Window::event(QEvent* event) {
  bool used = false;
  if (host_) runGuarded("An event", [&] { used = host_->deliver(*event); });
  if (!used) return QWidget::event(event);
  event->accept();
  return true;
}

void Window::paintEvent(QPaintEvent*) {
  const Tree& tree = host_->tree();
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRectF(QPointF(), QSizeF(tree.surface().size()) / tree.pixelRatio()), tree.surface());
  firstFrameShown();
  // Being painted is also how a window learns that it is on screen again, or on another screen.
  if (tree.wantsFrame() || tree.pixelRatio() != devicePixelRatio()) host_->scheduleFrame();
}

QVariant Window::inputMethodQuery(Qt::InputMethodQuery query) const {
  const InputTarget* editor = host_->editor();
  if (query == Qt::ImEnabled) return editor != nullptr;
  return editor ? editor->inputMethodQuery(query) : QWidget::inputMethodQuery(query);
}

}  // namespace tavi
