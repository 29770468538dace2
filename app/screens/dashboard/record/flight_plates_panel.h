#pragma once

#include "app/metrics/week/history_figures.h"
#include "ui/core/widget.h"

namespace tavi {

// "ACROSS EVERYTHING YOU IMPORTED": what Holding and Dispatch come to in the user's imported sessions, a note for each
// figure with its stores beside it.
struct ImportedSpanPanel {
  HistoryFigurePanel plates;

  Widget build(Context& context) const;
};

struct HoldingDispatchNote {
  HistoryFigure plate;

  Widget build(Context& context) const;
};

// "What do Holding and Dispatch mean, in your sessions?"
QString importedSpanHeadline(const HistoryFigurePanel& plates);

}  // namespace tavi
