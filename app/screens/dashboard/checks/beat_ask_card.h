#pragma once

#include <functional>

#include "app/model/check_in.h"
#include "app/model/import_beat.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// Asks where one standout day of the imported history sat on the mood map, on the night ground of the walk.
namespace tavi {

// A beat's date: "14 Mar 2025", "3–9 Mar 2025", "28 Feb – 6 Mar 2025" or "29 Dec 2024 – 4 Jan 2025".
QString dashRange(const ImportBeat& beat);

// A tap picks a cell at once; 700 ms after the last tap the cell is the answer, so that a second thought replaces the
// first. Nothing is answered once the card has gone, or after it is given another beat.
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
