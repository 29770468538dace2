#pragma once

#include <functional>

#include "app/model/check_in.h"
#include "app/model/import_beat.h"
#include "app/readings/patterns/reveal/asked_days.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// Asks where one standout day of the imported history sat on the mood map, on the night ground of the walk.
namespace tavi {

// A tap picks a cell at once; 700 ms after the last tap the cell is the answer, so that a second thought replaces the
// first. Nothing is answered once the card has gone, after it is given another beat, or after either button.
struct BeatAskCard {
  ImportBeat beat;
  std::function<void(MoodPoint)> onAnswer;
  Callback onNoMemory;
  Callback onSkip;
  bool showHeader = true;   // The date, the sentence and the question above the map.
  bool showLegend = false;  // What the map's directions mean, for a first answer.

  static StatePtr createState();
};

}  // namespace tavi
