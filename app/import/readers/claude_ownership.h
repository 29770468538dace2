#pragma once

#include <QHash>
#include <QSet>

#include <functional>

#include "app/import/readers/claude_facts.h"

// Claude Code copies lines between transcripts: a resumed or forked session repeats the one it came from. These rules
// count each line and each prompt once. Both depend on the order in which transcripts are given to them.
namespace tavi {

class ReadContext;

struct ClaudeTranscript {
  QString sessionId;  // The session that the file stands for.
  bool isSubagent = false;
  std::vector<ClaudeFacts> slices;
  std::size_t lane = 0;  // Of the threads that read its first slice.
};

class LineOwnership {
 public:
  // Of several main transcripts that claim a line as their own, the owner is the first in which it follows content of
  // that transcript alone; failing that, the first that has it. With a context, the claims are sorted out on its
  // threads, and the jobs `alongside` are run there meanwhile.
  explicit LineOwnership(const std::vector<const ClaudeTranscript*>& mainTranscripts,
                         const ReadContext* context = nullptr, std::vector<std::function<void()>> alongside = {});

  // Marks the first copy of each line of a session that has no transcript (`ClaudeLine::isFirstCopy`), among the main
  // transcripts and among the sub-agents' apart, in the order given: that in which they are folded. With a context, on
  // its threads.
  void markFirstCopies(const std::vector<ClaudeTranscript*>& transcripts, const ReadContext* context = nullptr) const;

  // What a session id that lines of a transcript name is to the transcript.
  struct SessionName {
    bool isGiven = false;
    bool namesTranscript = false;
    bool isMainSession = false;  // That of a main transcript.
  };
  // Those of each of the ids in `sessionIds`, a pool of the transcript's facts, into `names`. Any thread.
  void nameSessions(const ClaudeTranscript& transcript, const TextPool& sessionIds,
                    std::vector<SessionName>& names) const;

  // A line of a session that has no transcript belongs to the first transcript that has it. `line` is one of the
  // transcript's, `name` what its session id is to it, and the first copies are marked. Any thread.
  bool owns(const ClaudeTranscript& transcript, SessionName name, const ClaudeLine& line) const;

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
  // One main transcript's prompts. `sessionId` must stay until `attribute`; `tally` is a place in the list given to it.
  void addTranscript(const QString& sessionId, std::size_t tally, std::vector<PromptLine> prompts) {
    entries_.push_back({&sessionId, tally, std::move(prompts)});
  }
  void noteDispatch(const ClaudeFacts::Dispatch& dispatch);

  // With a context, the prompts are shared out on its threads: by uuid to find which are counted, then by tally. The
  // prompts are let go of as they are counted.
  void attribute(const QHash<Fingerprint, QString>& uuidOwners, std::vector<ClaudeSessionTally>& tallies,
                 const ReadContext* context = nullptr);

 private:
  struct Entry {
    const QString* sessionId;
    std::size_t tally;
    std::vector<PromptLine> prompts;
  };

  // Whether each prompt, in the order of the entries, is the one counted for its uuid.
  std::vector<char> countedPrompts(const QHash<Fingerprint, QString>& uuidOwners, const ReadContext* context) const;

  std::vector<Entry> entries_;
  QSet<Fingerprint> dispatchingCalls_;
  QSet<Fingerprint> dispatchedTexts_;
};

}  // namespace tavi
