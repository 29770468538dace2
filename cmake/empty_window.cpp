// An empty window of the main window's first size that says when it is first painted: the floor that the program's
// own start is measured against (scripts/start-time). With --stay it stays open, for its memory at rest
// (scripts/rest-memory).
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

class EmptyWindow final : public QWidget {
 public:
  explicit EmptyWindow(bool stays) : stays_(stays) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(0xF7, 0xF6, 0xF2));
    if (painted_) return;
    painted_ = true;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("[start] first frame painted at %.3f ms\n", std::chrono::duration<double, std::milli>(now).count());
    std::fflush(stdout);
    if (!stays_) QTimer::singleShot(0, qApp, &QApplication::quit);
  }

 private:
  const bool stays_;
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_XCB_GL_INTEGRATION", "none");
  QApplication application(argc, argv);
  EmptyWindow window(argc > 1 && std::strcmp(argv[1], "--stay") == 0);
  window.setWindowTitle("Empty");
  window.resize(1200, 760);
  window.show();
  return QApplication::exec();
}
