#pragma once

#include "base/notifier.h"

namespace tavi::host {

// Turns SIGTERM, SIGINT and SIGHUP into a call from the event loop. A second signal ends the process at once.
Subscription onQuitSignal(Callback quit);

}  // namespace tavi::host
