#pragma once

#include <QString>

#include <optional>

#include "app/store/opening/cipher_key.h"
#include "app/store/store_paths.h"
#include "base/date_time.h"

namespace tavi {

// How one opening of the journal went.
struct LaunchLogEntry {
  DateTime at;
  CipherKeyOutcome keyOutcome;
  bool storeExisted = false;
  std::optional<QString> quarantinedTo;
  std::optional<Error> error;
};

// Adds a line to the launch log, which keeps its newest 500: once the first frame is shown, when the program waits
// for it. A failure is ignored.
void writeLaunchLog(const StorePaths& paths, const LaunchLogEntry& entry);

}  // namespace tavi
