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
