#pragma once

#include "base/notifier.h"
#include "ui/core/context.h"
#include "ui/core/widget.h"
#include "ui/paint/text_style.h"

namespace tavi {

// Plain text that wraps at the width it is given; markup shows as typed.
struct Text {
  QString text;
  TextStyle style;
  // Text beyond the last line is cut with an ellipsis; 0 is no limit.
  int maxLines = 0;
  TextAlign align = TextAlign::start;
  static NodePtr createNode();
};

// Text on one line, cut with an ellipsis.
Text oneLine(QString text, TextStyle style = {}, TextAlign align = TextAlign::start);

// A stretch of `RichText`: text, which `onTap` makes a link, or a widget centred in the line.
struct Span {
  QString text;
  TextStyle style;
  Callback onTap;
  Widget widget;
};

// A paragraph of several styles. Spans inherit from `style`.
struct RichText {
  std::vector<Span> spans;
  TextStyle style;
  int maxLines = 0;
  TextAlign align = TextAlign::start;
  static NodePtr createNode();
};

// Changes the style that texts and icons below inherit.
struct DefaultTextStyle {
  TextStyle style;
  Widget child;
  Widget build(Context& context) const;
};

DefaultTextStyle textStyle(TextStyle style);

// The style that a text at `context` inherits.
const TextStyle& inheritedTextStyle(const Context& context);

}  // namespace tavi
