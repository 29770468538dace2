#pragma once

#include <optional>

#include "ui/core/semantics_info.h"
#include "ui/core/widget.h"
#include "ui/paint/text_style.h"

namespace tavi {

// What a screen reader is told. Texts and controls describe themselves; this is for pictures and composed rows.
struct Semantics {
  QString label;
  Role role = Role::group;
  // Makes the label stand for everything inside.
  bool replacesChildren = false;
  Widget child;
  static NodePtr createNode();
};

// Announces the child as one piece of text.
Semantics announcedAs(QString label);
// Hides the child from screen readers.
Semantics decorative();

// A title that screen readers offer as a heading. The style is the caller's, as headings differ in size by place.
struct Heading {
  QString text;
  TextStyle style;
  TextAlign align = TextAlign::start;
  Widget build(Context& context) const;
};

}  // namespace tavi
