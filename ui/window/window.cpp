#include "ui/window/window.h"

#include <sys/mman.h>

#include <QBackingStore>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "base/first_frame.h"
#include "base/log.h"
#include "base/started_thread.h"
#include "ui/core/tree.h"
#include "ui/input/focus_manager.h"
#include "ui/input/input_target.h"
#include "ui/input/pointer_router.h"
#include "ui/overlay/overlay.h"
#include "ui/paint/surface_painter.h"
#include "ui/semantics/accessibility_bridge.h"
#include "ui/text/glyphs_ahead.h"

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

// Has the kernel give each page of an image to the program, as a write to it would, in stretches that a thread and the
// UI thread take in turn: the UI thread, once it needs the image, writes what no thread has begun rather than wait for
// a thread that a busy machine has not run yet, and waits only for the stretch being written.
class PageTouch {
 public:
  PageTouch(uchar* bytes, qsizetype size) : bytes_(bytes), stretches_((size + kStretch - 1) / kStretch), size_(size) {}

  // Writes stretches until none is left, and returns once every stretch taken has been written.
  void finish() {
    touch();
    while (busy_.load() > 0) std::this_thread::yield();
  }

  void touch() {
    ++busy_;
    for (qsizetype stretch = next_++; stretch < stretches_; stretch = next_++) {
      const qsizetype begin = stretch * kStretch;
      const qsizetype end = std::min(size_, begin + kStretch);
      // One call has the kernel give the stretch all its pages, rather than a fault for each of them.
      if (reinterpret_cast<quintptr>(bytes_) % kPage == 0 &&
          madvise(bytes_ + begin, end - begin, MADV_POPULATE_WRITE) == 0)
        continue;
      for (qsizetype at = begin; at < end; at += kPage) bytes_[at] = 0;
    }
    --busy_;
  }

 private:
  static constexpr qsizetype kPage = 4096;
  static constexpr qsizetype kStretch = 16 * kPage;

  uchar* const bytes_;
  const qsizetype stretches_;
  const qsizetype size_;
  std::atomic<qsizetype> next_ = 0;
  std::atomic<int> busy_ = 0;  // Counted before a stretch is taken, so that one taken is always seen.
};

// A platform's backing store that makes its image as it is resized, so that the image can be reached before a paint.
bool hasImageAfterResize() {
  const QString platform = QGuiApplication::platformName();
  return platform == "xcb" || platform == "offscreen";
}

}  // namespace

class Window::Host final : public TreeHost {
 public:
  Host(Window& window, Clock& clock) : window_(window), tree_(clock, *this, Overlay::around, SurfacePainter::make) {
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer_, &QTimer::timeout, [this] {
      if (isOnScreen()) renderFrame();
    });
  }

  // The tree goes first, while what it calls back is still there.
  void takeDown() {
    waitUntilPrepared();
    tree_.setRoot({});
    tree_.renderFrame();
  }

  Tree& tree() { return tree_; }

  InputTarget* editor() {
    Node* focused = FocusManager::of(tree_).focused();
    return focused && focused->input()->editsText() ? focused->input() : nullptr;
  }

  // Has the backing store make its image now, and a thread touch its pages.
  void prepareFirstFrame() {
    waitUntilPrepared();
    QBackingStore* store = window_.backingStore();
    if (!store || !hasImageAfterResize()) return;
    store->resize(window_.size());
    auto* image = dynamic_cast<QImage*>(store->paintDevice());
    if (!image || image->isNull()) return;
    if (preparing_.joinable()) preparing_.join();
    touching_ = std::make_shared<PageTouch>(image->bits(), image->sizeInBytes());
    preparing_ = StartedThread([touch = touching_] { touch->touch(); });
  }

  // Until then, the backing store's image may be neither used nor remade. The thread itself may still be to end, with
  // nothing left to write.
  void waitUntilPrepared() {
    if (touching_) std::exchange(touching_, nullptr)->finish();
  }

  // A show remakes the backing store of a window resized since it was made ready, at the window's size; one shown
  // at that size keeps it.
  void waitIfShowRemakesStore() {
    const QBackingStore* store = window_.backingStore();
    if (store && store->size() != window_.size()) waitUntilPrepared();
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

  // While the window shows itself, its Show event asks for the frame that `renderShownFrame` then renders.
  void setShowing(bool showing) { showing_ = showing; }
  bool isShowing() const { return showing_; }
  void renderShownFrame() {
    if (std::exchange(frameAfterShow_, false)) renderFrame();
  }

  void scheduleFrame() override {
    if (!isOnScreen()) return;
    const auto period = static_cast<qint64>(1000 / std::clamp(window_.screen()->refreshRate(), 30.0, 120.0));
    const qint64 due = std::chrono::ceil<std::chrono::milliseconds>(tree_.nextFrameIn()).count();
    const qint64 wait =
        std::max(due, sinceFrame_.isValid() ? std::max<qint64>(0, period - sinceFrame_.elapsed()) : qint64{0});
    // A change while a stepped animation waits for its next step comes at once.
    if (frameTimer_.isActive() && frameTimer_.remainingTime() <= wait) return;
    frameTimer_.start(static_cast<int>(wait));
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
        PointerRouter::of(tree_).scroll(wheel.position(), scrollDistance(wheel));
        return true;
      }
      case QEvent::KeyPress: return FocusManager::of(tree_).keyPressed(static_cast<QKeyEvent&>(event));
      case QEvent::InputMethod:
        if (editor()) editor()->inputMethodEvent(static_cast<QInputMethodEvent&>(event));
        return true;
      case QEvent::Leave:
      case QEvent::Hide: PointerRouter::of(tree_).leave(); return false;
      case QEvent::ActivationChange: FocusManager::of(tree_).setWindowActive(window_.isActiveWindow()); return false;
      case QEvent::Show:
        // A show of ours renders once the window has been asked to map; one of the window system's, as a restore,
        // at once.
        if (showing_) {
          frameAfterShow_ = true;
        } else {
          renderFrame();
        }
        return false;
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
    PointerRouter& pointer = PointerRouter::of(tree_);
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

  // The first shape that differs reads the cursor theme from disk, which the first frame does not wait for.
  void showCursor(Qt::CursorShape shape) override {
    cursorLater_ = afterFirstFrame([this, shape] {
      if (window_.cursor().shape() != shape) window_.setCursor(shape);
    });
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
  Subscription cursorLater_;
  std::shared_ptr<PageTouch> touching_;
  StartedThread preparing_;
  bool showing_ = false;
  bool frameAfterShow_ = false;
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

void Window::prepareFirstFrame() {
  std::ignore = winId();
  // The first frame's glyphs are rasterised on other threads as its paragraphs are shaped.
  if (isWaitingForFirstFrame()) {
    startGlyphsAhead(devicePixelRatio());
    runAfterFirstFrame(endGlyphsAhead);
  }
  host_->prepareFirstFrame();
  // The window system's expose paints the native window without this widget's events.
  windowHandle()->installEventFilter(this);
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (host_ && watched == windowHandle() && (type == QEvent::Expose || type == QEvent::UpdateRequest)) {
    host_->waitUntilPrepared();
  }
  return QWidget::eventFilter(watched, event);
}

bool Window::event(QEvent* event) {
  // Qt may remake the backing store as it paints or shows the window, and the window system's expose paints it by
  // another way than this widget's events, which the native window's filter waits for. The frame that a show builds
  // goes into the tree's own surface, so its pages are still touched meanwhile.
  const QEvent::Type type = event->type();
  if (host_ && (type == QEvent::UpdateRequest || type == QEvent::Paint)) host_->waitUntilPrepared();
  bool used = false;
  if (host_) runGuarded("An event", [&] { used = host_->deliver(*event); });
  if (host_ && type == QEvent::Show && host_->isShowing()) {
    host_->waitIfShowRemakesStore();
  } else if (host_ && type == QEvent::Show) {
    host_->waitUntilPrepared();
  }
  if (!used) return QWidget::event(event);
  event->accept();
  return true;
}

// The frame that a show needs is rendered once the window system has been asked to map the window, so that the window
// is mapped and its first expose sent meanwhile, rather than only once the frame is there.
void Window::setVisible(bool visible) {
  if (!visible || isVisible()) return QWidget::setVisible(visible);
  host_->setShowing(true);
  QWidget::setVisible(true);
  host_->setShowing(false);
  host_->renderShownFrame();
}

void Window::paintEvent(QPaintEvent*) {
  host_->renderShownFrame();  // Should Qt paint it before the show has ended.
  host_->waitUntilPrepared();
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
