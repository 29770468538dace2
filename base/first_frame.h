#pragma once

#include "base/clock.h"
#include "base/notifier.h"

// Work that need not hold up the program's first frame, such as opening a library that only later frames or the agents
// use. Main thread only.
namespace tavi {

// From now until the first frame is on screen, or until `patience` has passed without one, work given to
// `afterFirstFrame` waits. Without a hold, as in tests, it runs at once.
void holdUntilFirstFrame(Clock& clock, Duration patience);

// Runs the work at once, or else at the first turn of the event loop after the first frame is shown. Ending the
// subscription before then takes it back.
Subscription afterFirstFrame(Callback work);

// The same, for work that nothing takes back.
void runAfterFirstFrame(Callback work);

// Whether work given now would wait.
bool isWaitingForFirstFrame();

// Said by the window that has just shown its first frame.
void firstFrameShown();

}  // namespace tavi
