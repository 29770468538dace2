#pragma once

#include <QWidget>

#include <memory>

#include "base/clock.h"
#include "ui/core/widget.h"

namespace tavi {

struct WindowOptions {
  // No frame, above other windows, out of the task bar, and shown without taking the focus.
  bool floatingPanel = false;
  // Lets the desktop show where the tree paints nothing.
  bool translucent = false;
};

// A real window that shows a widget tree. Title, size, position and showing are `QWidget`'s. It runs frames only
// while it is on screen and something has changed.
class Window : public QWidget {
 public:
  // `clock` outlives the window.
  explicit Window(Clock& clock, const WindowOptions& options = {});
  ~Window() override;

  // Replaces the tree, keeping the state of the widgets that match. An empty widget takes it down at once, so
  // do not pass one from inside a handler of that tree.
  void setRoot(Widget root);

  // Makes the native window now, and its backing store at its size, whose pages a thread then touches: the first
  // frame's copy would otherwise meet them missing one by one, a few milliseconds for a large window. For a window
  // that is shown later, as once what it shows has been read.
  void prepareFirstFrame();

  // Renders a show's frame once the native window has been asked to map.
  void setVisible(bool visible) override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  class Host;

  std::unique_ptr<Host> host_;
};

}  // namespace tavi
