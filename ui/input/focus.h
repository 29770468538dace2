#pragma once

#include "base/notifier.h"
#include "ui/core/node_ref.h"
#include "ui/core/widget.h"

class QKeyEvent;

namespace tavi {

// A key going down.
struct KeyEvent {
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers;
  QString text;
  bool isRepeat = false;

  static KeyEvent from(const QKeyEvent& event);
};

// Answers whether it has used the key; if not, the key goes on to the widgets further out.
using KeyHandler = std::function<bool(const KeyEvent&)>;

// A state's hold on the keyboard focus of one `Focus` or `TextField`. Notifies when the focus comes or goes.
class FocusHandle : public ChangeNotifier {
 public:
  // Before the widget is shown, this takes effect once it is.
  void requestFocus();
  void unfocus();
  bool hasFocus() const;

 private:
  friend class FocusManager;

  NodeRef node_;
  bool requested_ = false;
};

// Sees the keys that the focused widget inside it leaves unused. With `autofocus` or a handle it can hold the focus
// itself.
struct Focus {
  KeyHandler onKey;
  bool autofocus = false;
  FocusHandle* handle = nullptr;
  Widget child;
  static NodePtr createNode();
};

// Puts `text` on the system's clipboard. False when the clipboard did not take it.
bool copyToClipboard(const QString& text);

}  // namespace tavi
