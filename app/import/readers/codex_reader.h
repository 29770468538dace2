#pragma once

#include <memory>

#include "app/import/readers/codex_tally.h"
#include "app/import/readers/read_context.h"

namespace tavi {

struct CodexExtraction {
  std::vector<CodexSessionTally> sessions;  // Those with any moment, earliest first.
  int unreadableFiles = 0;
};

// Reads the session files, plain or compressed, below the folders. Files of one thread, and the threads of a session's
// sub-agents, make one session. A file that cannot be read or decompressed, or is not UTF-8, adds nothing and is
// counted.
CodexExtraction readCodexRollouts(const QStringList& folders, ReadContext& context);

// The same in two steps, so that other work can be done between them or beside the second: the files are listed and
// scanned, then put together into the sessions. All that cannot be read is counted in the first.
struct ScannedRollouts {
  struct Files;
  std::shared_ptr<Files> files;
};
ScannedRollouts scanCodexRollouts(const QStringList& folders, const ReadContext& context);
CodexExtraction foldCodexRollouts(ScannedRollouts rollouts, ReadContext& context);

}  // namespace tavi
