#pragma once

#include <QStringList>

#include "app/screens/reveal/reveal_cards.h"

namespace tavi {

// The panel over the film that turns its moments into cards: all of them or those picked, with project names or
// without, each drawn at 1600 × 1000 and saved as PNG where the user says, with the link to Tavi on the clipboard.
// Keyed "reveal-share-sheet".
struct RevealShareSheet {
  std::vector<RevealCard> cards;
  QStringList initialPicked;  // Ids; none of the offered ones leaves the sheet on "All".

  static StatePtr createState();
};

// The sheet over a dimmed film; a tap on the dim closes it.
Widget revealShareOverlay(RevealShareSheet sheet, Callback onClose);

// In "All" mode every card, else the picked ones, in the order they are offered.
std::vector<RevealCard> selectedShareCards(const std::vector<RevealCard>& cards, const QStringList& picked,
                                           bool allCards);

// "No cards picked", "1 card · PNG, 1600×1000", "3 cards · PNG, 1600×1000".
QString shareSummary(int count);

}  // namespace tavi
