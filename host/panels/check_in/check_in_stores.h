#pragma once

#include "host/panels/check_in/live_demand_store.h"
#include "host/panels/check_in/mood_mark.h"
#include "ui/paint/color.h"

namespace tavi::host {

// All that the floating check-in shows. It belongs to the panel, so a held mark is committed even when the panel is
// hidden meanwhile.
struct CheckInStores {
  explicit CheckInStores(Clock& clock) : liveDemand(clock), mark(clock) {}

  bool isBellClickable() const { return liveDemand.bell.value() != LiveDemandStore::kBellHidden && !isMasked.value(); }
  // The opacity of the live readings, which step back while the panel is masked.
  double readingOpacity() const { return isMasked.value() ? 0.3 : 1; }
  // Nothing while the load is unknown.
  std::optional<Color> loadTint() const;

  LiveDemandStore liveDemand;
  MoodMark mark;
  ValueNotifier<int> severity{-1};
  ValueNotifier<bool> isMasked;
  Signal<QPoint> demoPulses;
  ChangeNotifier bellTaps;
  ChangeNotifier closeTaps;
  ValueNotifier<bool> isInDemo;  // The guided tour has the panel, and only the tour puts it away.
};

}  // namespace tavi::host
