#pragma once

#include "ui/core/widget.h"

namespace tavi {

// The title of a question in a day's ritual, with a small hint such as "optional" on the same line.
struct HintedTitle {
  QString title;
  QString hint;
  double size = 14;

  Widget build(Context& context) const;
};

}  // namespace tavi
