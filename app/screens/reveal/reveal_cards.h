#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/design/reveal/sky_chart.h"
#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/readings/patterns/reveal/crossings.h"
#include "app/readings/patterns/reveal/reveal_facts.h"
#include "app/screens/reveal/reveal_receipts.h"
#include "ui/core/widget.h"
#include "ui/decoration/custom_paint.h"

// The film's moments as cards to share: each a 1600 × 1000 picture on the night ground, with its text and where it
// was read from.
namespace tavi {

class StateAreas;

inline constexpr QSizeF kRevealCardSize{1600, 1000};

// The card of every film moment: a 1280 × 800 design canvas scaled to fill 1600 × 1000, the scene edge to edge
// behind a column of the footer line, the caption and the watermark.
struct ShareCardFrame {
  RevealScenePtr picture;
  Widget caption;  // As a rule a `ShareCaption`.
  QString footerLine;
  bool framed = false;  // The film's gradient over the ground.
  QString watermark;    // The product's short address; nothing when it is not set.

  Widget build(Context& context) const;
};

// Draws the sky, made for a 1200 × 750 canvas, letterboxed and centred in any box.
struct FilmCardPainter {
  SkyPainter sky;

  void operator()(Canvas& canvas, QSizeF size) const;
};

// Whether a card carries the project names.
enum class CardNames { withheld, named };

// One card the film offers.
struct RevealCard {
  QString id;  // "film", "fact-" + the fact's index, "sky", "bird" or "crossing".
  QString title;
  RevealScenePtr picture;
  Painter painter;  // Draws the thumbnail in place of the picture; only the sky has one.
  // The card's content, with project names or without. Nothing when the card has no form without them: it is then
  // left out.
  std::function<std::optional<Widget>(CardNames names)> build;

  QString fileName() const { return "tavi-reveal-" + id + ".png"; }
};

// What the film shows that its cards are drawn from.
struct RevealFilmMoments {
  std::shared_ptr<const RevealFacts> facts;
  std::vector<RevealScenePtr> factPictures;  // One for each fact; none for a fact that draws a chart.
  std::shared_ptr<const SkyLayout> sky;
  bool birdMoment = false;
  std::optional<CrossingComparison> crossing;
  ReceiptSendState importSent = ReceiptSendState::nothingSent;  // Where the film's opening card says the import is.
};

// The cards, in the order the sheet shows them: the film, each fact with a picture, the sky, the kept bird (while the
// film holds a bird moment) and the crossing. A fact card with names reads the facts built again with the
// work-context names; without, the facts built with none, taking the line of the same moment, else the card is left
// out. Each list is built once, when a card first needs it.
std::vector<RevealCard> buildRevealCards(StateAreas& controller, const RevealFilmMoments& moments);

// The card picked when the sheet opens at that moment of the film; indexes of absent moments are −1.
std::optional<QString> revealCardIdForMoment(int index, int factCount, int birdIndex, int crossingIndex);

// "READ FROM CLAUDE CODE AND CODEX'S OWN STORES".
QString readFromStoresLine(const RevealFacts& facts);

}  // namespace tavi
