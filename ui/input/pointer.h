#pragma once

#include <optional>

#include "base/notifier.h"
#include "ui/core/geometry.h"
#include "ui/core/semantics_info.h"
#include "ui/core/widget.h"
#include "ui/paint/color.h"

namespace tavi {

class FocusHandle;
using Cursor = Qt::CursorShape;

// Where the pointer is within a widget of `size`; during a drag it may lie outside.
struct PointerEvent {
  QPointF position;
  QSizeF size;
  // Since the last event of this drag.
  QPointF delta;
  QPointF windowPosition;
  int clickCount = 1;
  Qt::KeyboardModifiers modifiers;
};

using PointerHandler = std::function<void(const PointerEvent&)>;

// Raw pointer input over the child's whole box. Of nested detectors the innermost gets the tap, and the innermost that
// drags gets the drag, which cancels the tap; all of them see hovering. For anything that acts like a button use
// `Pressable`, which the keyboard and screen readers can reach too.
struct GestureDetector {
  PointerHandler onTapDown;
  PointerHandler onTap;
  PointerHandler onDragStart;
  PointerHandler onDragUpdate;
  PointerHandler onDragEnd;
  std::function<void(bool inside)> onHover;
  PointerHandler onHoverMove;
  std::optional<Cursor> cursor;
  Widget child;
  static NodePtr createNode();
};

// Makes its child a control: it takes taps, Enter and Space, has a place in the Tab order with a focus ring, and is
// washed over while hovered or pressed. Without `onPressed` it is disabled.
struct Pressable {
  Callback onPressed;
  Radii radius = 6;
  // The hover wash; the control style's by default.
  std::optional<Color> wash;
  Cursor cursor = Qt::PointingHandCursor;
  // Its name for screen readers; by default the texts inside, or its tooltip.
  QString label;
  // What screen readers tell after the name, such as what its keys do.
  QString hint;
  Role role = Role::button;
  std::optional<bool> checked;
  bool autofocus = false;
  FocusHandle* focus = nullptr;
  // False for one of many that the keyboard reaches through their group.
  bool tabStop = true;
  Widget child;
  static NodePtr createNode();
};

// Makes the radios inside one place in the Tab order: the one chosen, else the first. The arrow keys move to the next
// or previous radio and choose it, going round at the ends.
struct RadioGroup {
  Widget child;
  static NodePtr createNode();
};

// A `Pressable` with no wash.
Pressable onTap(Callback onPressed);

// Builds with whether the pointer is over it.
struct Hover {
  std::function<Widget(bool hovered)> builder;
  static StatePtr createState();
};

// Lets the pointer through to what lies behind the child.
struct IgnorePointer {
  bool ignoring = true;
  Widget child;
  static NodePtr createNode();
};

}  // namespace tavi
