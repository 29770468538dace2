#pragma once

#include "app/import/readers/claude_tally.h"
#include "app/import/readers/read_context.h"

namespace tavi {

// The sessions in Claude Code's projects folder that have any moment, earliest first. A line or a file that cannot be
// read costs only itself; it fails when the folder, or one of its project folders, cannot be listed.
Result<std::vector<ClaudeSessionTally>> readClaudeTranscripts(const QString& projectsFolder, ReadContext& context);

}  // namespace tavi
