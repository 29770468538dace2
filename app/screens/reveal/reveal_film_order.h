#pragma once

#include <optional>
#include <vector>

#include "app/model/reveal_moment.h"
#include "app/model/telemetry_vocabulary.h"

// The film's scenes in their order, and the keys that move between them.
namespace tavi {

struct KeyEvent;
struct RevealFacts;

// The closing moments, in their order, each only when it has something to show.
enum class FilmClosing { bird, askedDays, band, crossing, receipt };

// The scenes by index: the intro, the facts, the sky, the closing moments present, then the one thing to change.
struct FilmOrder {
  int factCount = 0;
  std::vector<FilmClosing> closings;  // Those present, in order; the receipt always is.

  int skyIndex() const { return factCount + 1; }
  int changeIndex() const { return factCount + 2 + int(closings.size()); }
  int sceneCount() const { return changeIndex() + 1; }

  std::optional<FilmClosing> closingAt(int index) const;
  // Where a closing moment stands; −1 for one that is absent.
  int indexOf(FilmClosing closing) const;
  // What the scene at `index` reports itself as, a fact by its own moment.
  TelemetryRevealMoment momentAt(int index, const RevealFacts& facts) const;

  // The film moves on only from a scene before the last, and back only from one after the intro, up to the last.
  bool mayAdvanceFrom(int index) const { return index < changeIndex(); }
  bool mayStepBackFrom(int index) const { return index > 0 && index <= changeIndex(); }

  // Where a user who was on `index` of `before` goes on in this order, once the record changed: the same kind of
  // scene, a fact by its number within the facts now there, and a closing moment that has gone gives way to the next.
  int landingFrom(const FilmOrder& before, int index) const;

 private:
  int landingFor(FilmClosing shown) const;
};

enum class FilmKey { leave, back, forward };

// Escape leaves, Ctrl+Left steps back and Ctrl+Right moves on; every other key is not the film's.
std::optional<FilmKey> filmKeyOf(const KeyEvent& event);

}  // namespace tavi
