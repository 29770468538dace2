#pragma once

#include "ui/core/geometry.h"
#include "ui/core/widget.h"

namespace tavi {

// Where children go along a row or column.
enum class Justify { start, center, end, spaceBetween, spaceAround, spaceEvenly };
// Where children go across it. `stretch` also works where that axis is unbounded: all get the largest child's size.
enum class Cross { start, center, end, stretch, baseline };

// Children side by side, centred vertically. Takes all the width there is unless told to `shrink`.
// Children that do not fit are clipped, and tests hear of it. The children go in `.children` or in a call, which
// keeps a tree flat: `Row{.gap = 8}({icon, label})`. Likewise for `Column` and `Wrap`.
struct Row {
  double gap = 0;
  Justify justify = Justify::start;
  Cross cross = Cross::center;
  bool shrink = false;
  Widgets children;
  // This row with those children in place of its own.
  Row operator()(Widgets children) const;
  static NodePtr createNode();
};

// Children one below another, at the left. As high as its children, unless one is `expanded` or `justify` is set.
struct Column {
  double gap = 0;
  Justify justify = Justify::start;
  Cross cross = Cross::start;
  Widgets children;
  Column operator()(Widgets children) const;
  static NodePtr createNode();
};

// A child's share of the room left in a row or column; pipe it on last (a key may follow). Along an unbounded axis
// the child simply has its own size.
struct Flexible {
  double flex = 1;
  // Whether the child must fill its share, or may be smaller.
  bool fills = true;
  Widget child;
  static NodePtr createNode();
};

Flexible expanded(double flex = 1);
Flexible flexible(double flex = 1);
// Takes up the room that is left.
Widget spacer(double flex = 1);

// Fixed room along the row or column that holds it: `Gap{12}`.
struct Gap {
  double length = 0;
  static NodePtr createNode();
};

// Children in rows that break where the width ends.
struct Wrap {
  double gap = 0;
  // Between rows.
  double runGap = 0;
  Justify justify = Justify::start;
  Cross cross = Cross::center;
  Widgets children;
  Wrap operator()(Widgets children) const;
  static NodePtr createNode();
};

}  // namespace tavi
