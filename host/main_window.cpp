#include "host/main_window.h"

#include <QEvent>
#include <QScreen>

#include "base/log.h"
#include "base/numbers.h"
#include "host/saved_frames.h"

namespace tavi::host {
namespace {

constexpr char kFrameName[] = "KorviaTaviMainWindow";
constexpr QSize kMinimumSize(880, 600);
constexpr QSize kFirstSize(1200, 760);
constexpr int kTitleBarAllowance = 40;
constexpr Duration kSettleTime = 1s;

}  // namespace

MainWindow::MainWindow(Clock& clock, Callback onClosed)
    : Window(clock), onClosed_(std::move(onClosed)), settling_(clock) {
  setWindowTitle("Korvia Tavi");
  unlockSize();
  QRect first({}, kFirstSize);
  first.moveCenter(availableArea().center());
  setGeometry(restoreFrame(kFrameName).value_or(fittedInto(first, availableArea())));
}

MainWindow::~MainWindow() {
  if (settling_.isActive()) rememberFrame();
}

void MainWindow::bringToFront() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void MainWindow::lockSize(std::optional<double> targetHeight) {
  sizeLocked_ = true;
  QRect frame = geometry();
  if (targetHeight) {
    frame.setHeight(clampTo(roundToInt(*targetHeight), 1, availableArea().height()));
    frame = fittedInto(frame, availableArea());
  }
  setFixedSize(frame.size());
  setGeometry(frame);
}

void MainWindow::unlockSize() {
  sizeLocked_ = false;
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setMinimumSize(kMinimumSize.boundedTo(availableArea().size()));
}

// Said once, on the steady clock, so that a script can set it against the moment it started the program.
void MainWindow::paintEvent(QPaintEvent* event) {
  Window::paintEvent(event);
  if (std::exchange(painted_, true)) return;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  logLine("[start] first frame painted at {} ms",
          formatFixed(std::chrono::duration<double, std::milli>(now).count(), 3));
}

bool MainWindow::event(QEvent* event) {
  const bool handled = Window::event(event);
  if (event->type() == QEvent::Close) onClosed_();
  if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    settling_.once(kSettleTime, [this] { rememberFrame(); });
    frameChanges.notifyListeners();
  }
  return handled;
}

QRect MainWindow::availableArea() const { return screen()->availableGeometry().adjusted(0, kTitleBarAllowance, 0, 0); }

void MainWindow::rememberFrame() {
  if (!sizeLocked_ && !isMaximized() && !isFullScreen()) saveFrame(kFrameName, geometry());
}

}  // namespace tavi::host
