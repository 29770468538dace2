#pragma once

#include <memory>

#include "app/import/readers/claude_tally.h"
#include "app/import/readers/read_context.h"

namespace tavi {

// The sessions in Claude Code's projects folder that have any moment, earliest first. A line or a file that cannot be
// read costs only itself; it fails when the folder, or one of its project folders, cannot be listed.
Result<std::vector<ClaudeSessionTally>> readClaudeTranscripts(const QString& projectsFolder, ReadContext& context);

// The same in steps, so that other work can be done between them: the transcripts are listed, then scanned, then
// folded into the sessions. What cannot be listed or read is counted in the context as they are scanned, and nowhere
// else; the listing counts nothing itself.
struct ListedTranscripts {
  struct Files;
  std::shared_ptr<Files> files;
};
struct ScannedTranscripts {
  struct Projects;
  std::shared_ptr<Projects> projects;
};
Result<ListedTranscripts> listClaudeTranscripts(const QString& projectsFolder, const ReadContext& context);
ScannedTranscripts scanClaudeTranscripts(ListedTranscripts transcripts, const ReadContext& context);
std::vector<ClaudeSessionTally> foldClaudeTranscripts(ScannedTranscripts transcripts, ReadContext& context);

}  // namespace tavi
