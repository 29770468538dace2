#pragma once

#include "ui/core/widget.h"

namespace tavi {

// Tells how many of the days below are known only from the imported history.
struct ImportedDaysNote {
  static constexpr double kHeight = 44;

  int count = 0;

  Widget build(Context& context) const;
};

}  // namespace tavi
