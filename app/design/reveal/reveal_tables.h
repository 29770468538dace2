#pragma once

#include <memory>

#include "app/readings/patterns/reveal/fact_line.h"
#include "ui/core/widget.h"
#include "ui/paint/color.h"

// The tables of the reveal film's fact scenes, in mono type on the film's dark ground; their colours are their own,
// the same in both themes.
namespace tavi {

// What each store held: a swatch, the agent's mark and the store's name (with its days of edits), its sessions, and
// since when. The caption is the table's label for screen readers.
struct StoreReceiptsTable {
  std::vector<RevealReceipt> receipts;
  std::vector<Color> swatchColours;  // Rows past the end take the last.
  QString caption;

  Widget build(Context& context) const;
};

// The film's swatches for so many stores, two to five.
std::vector<Color> storeSwatchColours(int storeCount);

// One row for each whole week: a bar of its work against the heaviest week's, then the figure's columns; and a last
// row with its note when the figure has one.
struct WeeksClimbTable {
  std::shared_ptr<const ClimbFigure> figure;

  Widget build(Context& context) const;
};

}  // namespace tavi
