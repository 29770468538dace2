#pragma once

#include "app/readings/patterns/reveal/record_figures.h"
#include "ui/core/widget.h"

namespace tavi {

// The facts of the first-run reveal over the whole imported record, each with the stores or the figures behind it and
// how it was counted. Read-only; nothing for an empty record.
struct ReceiptsPanel {
  RecordFigures record;

  Widget build(Context& context) const;
};

}  // namespace tavi
