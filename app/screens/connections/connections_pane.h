#pragma once

#include "ui/core/state.h"

namespace tavi {

enum class ConnectionsSection {
  ingest,       // Daily tools: what reaches Tavi.
  agentAccess,  // What agents may read from it.
};

// What Tavi reads and who reads Tavi. It needs TaviControllerScope and ScreenServicesScope. A pairing link that waits
// in HostNavigation is taken into the pairing field, where the user confirms it.
struct ConnectionsPane {
  ConnectionsSection section = ConnectionsSection::ingest;  // Shown at first, and whenever it changes.

  static StatePtr createState();
};

}  // namespace tavi
