#pragma once

#include "base/clock.h"
#include "ui/window/window.h"

namespace tavi::host {

// The window that shows the App. It remembers its frame, never exceeds the screen, and closing it only hides it.
class MainWindow final : public Window {
 public:
  MainWindow(Clock& clock, Callback onClosed);
  ~MainWindow() override;

  void bringToFront();

  // Fixes the window at its size, first taking `targetHeight` with its top edge kept, as far as the screen allows.
  void lockSize(std::optional<double> targetHeight);
  void unlockSize();

  ChangeNotifier frameChanges;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect availableArea() const;
  void rememberFrame();

  Callback onClosed_;
  Timer settling_;
  bool sizeLocked_ = false;
  bool painted_ = false;
};

}  // namespace tavi::host
