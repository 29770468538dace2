#pragma once

#include <functional>

#include "app/readings/patterns/rhythm/kept_bird.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The bird the user kept, read back to them: while it waits, the mornings since it was kept and the day it comes back;
// from that day, how the days since have run, with the choice to keep it, keep a newer bird, or let it go. It holds
// nothing of its own and is built again from the stored label and the clock.
struct KeptBirdCard {
  ChronotypeLabel label;
  KeptBirdReading reading;  // Of the label, today.
  Date today;
  std::function<void(const ChronotypeLabel&)> onKeep;
  Callback onLetGo;
  Callback onShare;
  Callback onDelete;

  Widget build(Context& context) const;
};

// The bird's clock face with its header, name and sentence: the top of the card, and the picture that is shared.
Widget keptBirdBlock(const KeptBirdReading& reading, const ChronotypeLabel& label);

}  // namespace tavi
