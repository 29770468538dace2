#pragma once

#include "app/import/readers/compact_facts.h"

namespace tavi {

class JsonView;

// Counts since a thread began, as Codex reports them.
struct CodexTokenTotals {
  std::int64_t input = 0;
  std::int64_t output = 0;
  std::int64_t cachedInput = 0;
};

// What a file's first "session_meta" line says of its thread.
struct CodexThreadMeta {
  std::optional<QString> id;
  std::optional<QString> parentThreadId;  // Only for a sub-agent.
  std::optional<QString> forkedFromId;
  bool isSubagent = false;
  bool paginatedHistory = false;
  std::optional<QString> cwd;
  std::optional<QString> cliVersion;
  std::optional<QString> gitBranch;
};

// The facts of a stretch of a Codex session file, in order. None of its texts is kept.
struct CodexFacts {
  enum class Kind : std::uint8_t {
    other,
    sessionMeta,
    turnContext,  // `detail` is its place in `turnContexts`.
    usage,        // … in `usages`.
    turnEnd,      // … in `turnLengths`.
    toolCall,     // … in `toolNames`.
    toolOutput,
    failedToolOutput,
    prompt,
    assistantMessage,
    compacted,
    contextCompacted,
    error,
  };

  struct Line {
    PackedTime time;
    Kind kind = Kind::other;
    std::uint32_t detail = 0;
  };

  struct TurnContext {
    TextId cwd;
    TextId model;
  };

  struct Usage {
    std::optional<CodexTokenTotals> totals;
    std::int64_t lastInput = 0;
    std::int64_t contextWindow = 0;
  };

  std::vector<Line> lines;  // Those that are read.
  std::vector<TurnContext> turnContexts;
  std::vector<Usage> usages;
  std::vector<Duration> turnLengths;
  TextPool texts;
  TextPool toolNames;
  std::optional<CodexThreadMeta> meta;
  std::int64_t unknownLines = 0;
  std::int64_t metaLines = 0;
  std::int64_t unparsedLines = 0;

  void add(JsonView line);
  void seal();
};

}  // namespace tavi
