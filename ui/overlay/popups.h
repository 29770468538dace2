#pragma once

#include "ui/core/context.h"
#include "ui/core/widget.h"

namespace tavi {

// While `open`, shows `content` on a small raised card below its child (above, where there is no room). A tap
// elsewhere or Escape calls `onDismiss`.
struct Popover {
  bool open = false;
  Callback onDismiss;
  Widget content;
  Widget child;
  static StatePtr createState();
};

// Shows `message` once the pointer has rested on its child, and names a control in it that has no text.
struct Tooltip {
  QString message;
  Widget child;
  static NodePtr createNode();
};

Tooltip tooltip(QString message);

struct SnackBar {
  QString message;
  Duration duration = 4s;
  QString actionLabel;
  // The snack bar may outlive the view that showed it; the action is then no longer run.
  Callback onAction;
};

// Shows a message at the foot of the window, in place of any that is there, and above a `SnackBarFloor`.
void showSnackBar(Context& context, SnackBar snack);

// What snack bars stand above while it is shown, such as a composer at the foot of a pane and the controls that go
// with it, so that none covers them. Of several, the highest.
struct SnackBarFloor {
  Widget child;
  static NodePtr createNode();
};

}  // namespace tavi
