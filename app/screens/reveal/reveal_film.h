#pragma once

#include <memory>

#include "app/model/import_beat.h"
#include "app/model/reveal_moment.h"
#include "app/model/telemetry_vocabulary.h"
#include "app/readings/patterns/reveal/reveal_facts.h"
#include "base/task.h"
#include "ui/core/widget.h"

// The first-run reveal film: the imported history told scene by scene over the whole window, on the night ground.
namespace tavi {

class StateAreas;

enum class RevealDoorVerdict { skip, unfinished, declare, play };

// `unfinished` while a store is still being read, `declare` for a history too thin to tell, else `play`.
RevealDoorVerdict revealFilmVerdict(StateAreas& controller);

// Opens the film over the window and completes when it has closed. While the import still reads, it asks first and
// opens only on "Open it now". Nothing opens for a history that has nothing to show.
Task<> openRevealFilm(Context& context, StateAreas& controller, TelemetryRevealEntry entry);

// The film's page. Its fields are set when its route is built.
struct ImportRevealFilm {
  std::shared_ptr<const RevealFacts> facts;
  TelemetryRevealEntry entry = TelemetryRevealEntry::timeline;
  QString revealId;                     // 16 lowercase hexadecimal characters.
  std::vector<ImportBeat> importBeats;  // The standout days that no answer covers yet, as the film opened.
  Callback onClose;

  static StatePtr createState();
};

// 8 random bytes as hexadecimal.
QString makeRevealId();

}  // namespace tavi
