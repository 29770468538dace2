#pragma once

#include "base/files.h"

namespace tavi {

// Keeps a second copy of the app away from the journal for as long as it lives. The system drops it with the process,
// so a crash leaves nothing to clean up.
struct InstanceLock {
  bool heldByAnotherCopy = false;
  FileDescriptor file;
};

// A launch that cannot even try the lock goes on as the only copy.
InstanceLock acquireInstanceLock();

}  // namespace tavi
