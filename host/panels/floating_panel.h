#pragma once

#include "host/desktop.h"
#include "ui/window/window.h"

namespace tavi::host {

// A frameless window above all others that is shown without taking the focus, takes it on a click, moves when its
// background is dragged and remembers its frame under a name. It starts hidden, and only its owner hides it again.
class FloatingPanel : public Window {
 public:
  ~FloatingPanel() override;

  // The App's choice of light or dark; absent follows the desktop.
  void setChosenDark(std::optional<bool> dark) { chosenDark_.set(dark); }

 protected:
  FloatingPanel(const Desktop& desktop, const QString& title, QString frameName, QSize firstSize);

  void setContent(Widget content);
  void showInFront();
  // While false, the frame is not the user's choice and is not saved.
  void setRemembersFrame(bool remembers);

  virtual bool isBackgroundAt(QPointF /*position*/) const { return true; }
  bool event(QEvent* event) override;

  // Where a panel that the user has not placed opens first: in the corner of the screen nearest where the tray's item
  // was clicked, or at the top right, where desktops keep their status area, before any click; out of the way of the
  // window, beside what opens it and never over the item. `inward` moves it further along the screen's edge towards
  // the middle, so that panels opened together stand side by side.
  QRect firstFrameNearTheTray(QSize size, int inward = 0) const;

  const Desktop& desktop() const { return desktop_; }
  // Whether the panel stands where the user left it at an earlier run.
  bool hasSavedFrame() const { return hasSavedFrame_; }

 private:
  void rememberPendingFrame();

  Desktop desktop_;
  QString frameName_;
  bool remembersFrame_ = true;
  bool hasSavedFrame_ = false;
  ValueNotifier<std::optional<bool>> chosenDark_;
  Timer settling_;
};

}  // namespace tavi::host
