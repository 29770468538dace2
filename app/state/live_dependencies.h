#pragma once

#include "app/live/live_services.h"

namespace tavi {

class StateAreas;

// The parts of the desktop that live services watch.
struct WatchedDesktop {
  const platform::ProcessTable& processes;
  platform::FolderWatcher& folders;
  platform::ScreenSaver& screenSaver;
};

// Ties live services to the central state, which outlives them.
LiveServices::Dependencies liveDependenciesOf(StateAreas& controller, Messenger messenger, WatchedDesktop desktop);

}  // namespace tavi
