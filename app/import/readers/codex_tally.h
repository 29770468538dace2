#pragma once

#include "app/import/readers/codex_facts.h"
#include "app/import/readers/transcript_tally.h"

namespace tavi {

// One thread's tokens. A forked thread starts from its parent's totals, which are not its own.
class CodexTokenTracker {
 public:
  void inherit(const CodexTokenTotals& totals);
  void observe(const CodexTokenTotals& totals);

  bool sawTokenCount() const { return sawTokenCount_; }
  CodexTokenTotals effective() const;

 private:
  CodexTokenTotals highest_;
  CodexTokenTotals baseline_;
  bool sawTokenCount_ = false;
};

// One Codex session: its main thread, in however many files, and the threads of its sub-agents.
struct CodexSessionTally : TranscriptTally {
  struct Compactions {
    int count = 0;
    Moments times;
  };

  struct LongTurn {
    DateTime at;
    Duration length;
  };

  bool mainMetaSeen = false;
  std::optional<QString> gitBranch;
  std::optional<QString> cliVersion;
  int toolResultCount = 0;
  std::int64_t unknownLines = 0;
  std::int64_t metaLines = 0;  // Replayed lines too.
  std::int64_t unparsedLines = 0;
  CodexTokenTracker mainTracker;
  std::map<QString, CodexTokenTracker> subagentTrackers;
  std::int64_t contextWindowTokens = 0;
  Compactions compactedLines;
  Compactions contextCompactedEvents;
  std::vector<LongTurn> longTurns;

  // The session's object in its store's document, and its events; `spans` are those of `marks`. Both hold the usage
  // metrics.
  void writeJson(JsonWriter& out, const ActiveSpans& spans, const std::optional<QString>& projectHash) const;
  SessionEvents toEvents(const ActiveSpans& spans) const;

 private:
  void writeUsage(JsonWriter& out) const;
  // Codex may write both for one compaction.
  const Compactions& compactions() const { return compactedLines.count > 0 ? compactedLines : contextCompactedEvents; }
  std::optional<CodexTokenTotals> subagentTokens() const;
  void writeSubagentMetrics(JsonWriter& out) const;
};

}  // namespace tavi
