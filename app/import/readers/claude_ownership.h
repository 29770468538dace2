#pragma once

#include <QHash>
#include <QSet>

#include "app/import/readers/claude_facts.h"

// Claude Code copies lines between transcripts: a resumed or forked session repeats the one it came from. These rules
// count each line and each prompt once. Both depend on the order in which transcripts are given to them.
namespace tavi {

struct ClaudeTranscript {
  QString sessionId;  // The session that the file stands for.
  bool isSubagent = false;
  std::vector<ClaudeFacts> slices;
};

class LineOwnership {
 public:
  // Of several main transcripts that claim a line as their own, the owner is the first in which it follows content of
  // that transcript alone; failing that, the first that has it.
  explicit LineOwnership(const std::vector<const ClaudeTranscript*>& mainTranscripts);

  // Marks the first copy of each line of a session that has no transcript (`ClaudeLine::isFirstCopy`), among the main
  // transcripts and among the sub-agents' apart, in the order given: that in which they are folded.
  void markFirstCopies(const std::vector<ClaudeTranscript*>& transcripts) const;

  // A line of a session that has no transcript belongs to the first transcript that has it. `line` is one of the
  // transcript's, and the first copies are marked. Any thread.
  bool owns(const ClaudeTranscript& transcript, const std::optional<QString>& lineSessionId,
            const ClaudeLine& line) const;

  // Only the lines that several transcripts claim.
  const QHash<Fingerprint, QString>& uuidOwners() const { return uuidOwners_; }

 private:
  QSet<QString> mainSessionIds_;
  QHash<Fingerprint, QString> uuidOwners_;
};

struct PromptLine {
  Fingerprint uuid;
  Fingerprint text;
  PackedTime time;
  bool namesItsTranscript;  // Its session id is that of the file it stands in.
  bool owned;
  bool headless;
};

// Gathers the prompts of all main transcripts, to count each for one session once all are known.
class PromptLedger {
 public:
  // The prompts that follow are this transcript's. `tally` is a place in the list later given to `attribute`.
  void beginTranscript(const QString& sessionId, std::size_t tally) { entries_.push_back({sessionId, tally}); }
  void add(const PromptLine& prompt) { entries_.back().prompts.push_back(prompt); }
  void noteDispatch(const ClaudeFacts::Dispatch& dispatch);

  void attribute(const QHash<Fingerprint, QString>& uuidOwners, std::vector<ClaudeSessionTally>& tallies) const;

 private:
  struct Entry {
    QString sessionId;
    std::size_t tally;
    std::vector<PromptLine> prompts;
  };

  QHash<Fingerprint, const Entry*> winners(const QHash<Fingerprint, QString>& uuidOwners) const;

  std::vector<Entry> entries_;
  QSet<Fingerprint> dispatchingCalls_;
  QSet<Fingerprint> dispatchedTexts_;
};

}  // namespace tavi
