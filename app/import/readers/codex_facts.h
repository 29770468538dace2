#pragma once

#include "app/import/readers/compact_facts.h"
#include "app/import/readers/line_members.h"

namespace tavi {

class JsonView;
class ScannedLine;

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

  // Where the lists of a stretch grow while it is read; see `ClaudeFacts::Room`.
  struct Room {
    std::vector<Line> lines;
    std::vector<TurnContext> turnContexts;
    std::vector<Usage> usages;
    std::vector<Duration> turnLengths;
    BlockPages pages;  // Where the sealed lists go.

    void clear();
  };

  // Once sealed, in one block.
  std::span<const Line> lines;  // Those that are read.
  std::span<const TurnContext> turnContexts;
  std::span<const Usage> usages;
  std::span<const Duration> turnLengths;
  TextPool texts;
  TextPool toolNames;
  std::optional<CodexThreadMeta> meta;
  std::int64_t unknownLines = 0;
  std::int64_t metaLines = 0;
  std::int64_t unparsedLines = 0;

  // Without a room, the facts make one of their own.
  explicit CodexFacts(Room* room = nullptr) : room_(room) {
    if (room_) room_->clear();
  }

  void add(JsonView line);
  void add(ScannedLine& line);
  void seal();

 private:
  // `payload` is needed only for a thread's meta.
  void add(const CodexLineMembers& line, JsonView payload);
  Room& room();

  Room* room_;
  std::unique_ptr<Room> ownRoom_;
  PackedBlock storage_;
};

}  // namespace tavi
