#pragma once

#include <functional>
#include <optional>

#include "base/channel.h"
#include "base/json.h"
#include "base/notifier.h"
#include "base/task.h"
#include "ui/core/widget.h"

namespace tavi {

class WorkStateTracker;

// What the floating check-in's introduction hands back, and what it borrows while it runs.
struct FloatingCheckInIntro {
  WorkStateTracker& tracker;        // Its bell taps come to the demonstration while it shows.
  Callback registerDemoPrompt;      // Rings the phone once, as the bell would.
  std::function<Json()> telemetry;  // The floating check-in's real load, to give back at the end.
};

// Shows the floating check-in beside a card that explains it, and plays its water and bell on it, in a dialog that a
// tap outside does not close. True when the user keeps it on screen, false when they hide it.
Future<std::optional<bool>> runFloatingCheckInIntro(Context& context, FloatingCheckInIntro intro);

// The demonstration itself: while it shows, the host draws the floating check-in over its square and fills and drains
// it on a loop of sixteen steps of 400 ms. A tap on the bell arms it, and the eighth step rings it. When it goes, the
// floating check-in goes back to where it was and to the real load.
struct TourWaterDemo {
  Messenger messenger;
  WorkStateTracker* tracker = nullptr;
  Callback deliverBell;
  std::function<Json()> telemetry;

  static StatePtr createState();
};

}  // namespace tavi
