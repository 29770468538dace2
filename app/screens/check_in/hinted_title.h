#pragma once

#include "app/design/theme.h"
#include "ui/core/widget.h"

namespace tavi {

// The title of a question in a day's ritual, with a small hint such as "optional" on the same line.
struct HintedTitle {
  QString title;
  QString hint;
  double size = Theme::type.body;

  Widget build(Context& context) const;
};

}  // namespace tavi
