#pragma once

#include "ui/core/widget.h"

namespace tavi {

// Something to tune, and perhaps a block that shows what follows from it.
struct TuningSection {
  QString title;
  Widget body;
  Widget side;
};

// One section at a time, its side block beside the body or, when narrow, above it. Titles show only when there are
// several to switch between. It needs a bounded width and at least one section.
struct TuningPanel {
  std::vector<TuningSection> sections;

  static StatePtr createState();
};

}  // namespace tavi
