#pragma once

#include <memory>

#include "app/import/readers/claude_tally.h"
#include "app/import/readers/read_context.h"

namespace tavi {

// The sessions in Claude Code's projects folder that have any moment, earliest first. A line or a file that cannot be
// read costs only itself; it fails when the folder, or one of its project folders, cannot be listed.
Result<std::vector<ClaudeSessionTally>> readClaudeTranscripts(const QString& projectsFolder, ReadContext& context);

// The same in two steps, so that other work can be done between them: the transcripts are listed and scanned, then
// folded into the sessions. All that cannot be read is counted in the first.
struct ScannedTranscripts {
  struct Projects;
  std::shared_ptr<Projects> projects;
};
Result<ScannedTranscripts> scanClaudeTranscripts(const QString& projectsFolder, const ReadContext& context);
std::vector<ClaudeSessionTally> foldClaudeTranscripts(ScannedTranscripts transcripts, ReadContext& context);

}  // namespace tavi
