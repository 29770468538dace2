#pragma once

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

}  // namespace tavi
