#pragma once

#include "ui/controls/text_field.h"

namespace tavi {

// Text under Qt's editing, with no frame: the inside of `TextField` and all of `SelectableText`.
struct EditableText {
  // Its controller, limits, style and handlers; the frame's fields are not read.
  TextField field;
  // Shown, and only selectable, in place of the controller's text.
  std::optional<QString> readOnlyText;
  TextAlign align = TextAlign::start;
  static NodePtr createNode();
};

}  // namespace tavi
