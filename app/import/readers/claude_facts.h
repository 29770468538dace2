#pragma once

#include <array>
#include <span>

#include "app/import/readers/claude_tally.h"
#include "app/import/readers/compact_facts.h"
#include "app/import/readers/line_members.h"

namespace tavi {

class JsonView;
class ScannedLine;

// What one line of a Claude Code transcript says by itself. Whose line it is can only be told from all transcripts.
struct ClaudeLine {
  enum class Kind : std::uint8_t {
    unknown,  // It only takes part in deciding who owns its uuid.
    neutral,  // An attachment, a title: activity, but nobody's.
    assistant,
    system,
    manualCompaction,
    autoCompaction,
    apiError,
    toolResult,
    prompt,
    syntheticPrompt,  // In the user's role, but not typed by them.
  };

  // What it means for the agent's run.
  enum class Run : std::uint8_t { unchanged, pending, ended, interrupted };

  PackedTime time;
  Fingerprint uuid = kNoFingerprint;
  TextId sessionId = 0;
  std::uint32_t detail = 0;  // Its place in `replies` or in `promptTexts`.
  Kind kind = Kind::unknown;
  Run run = Run::unchanged;
  bool hasFailedToolResult = false;
  bool isUserModifiedEdit = false;
  bool isHeadless = false;
  // Of a line of a session without a transcript: whether no transcript before this one has it. Set once all are known.
  bool isFirstCopy = false;
};

// The facts of a stretch of a transcript, in order. None of its texts is kept.
struct ClaudeFacts {
  // The first lines of a file tell whether it is a sub-agent's.
  static constexpr int kHeadLines = 20;

  // A year holds hundreds of thousands, so each is kept in few bytes: its counts as they mostly are, in 32 bits, and
  // its usage whole beside the stretch's replies where they are not (`usageOf`). Its tool calls follow those of the
  // replies before it in `toolCalls`.
  struct Reply {
    Fingerprint request = kNoFingerprint;
    // The tokens' input, output, cache read and cache creation, then the cache creation for five minutes and an hour;
    // or, of a reply kept whole, the first its place in `wholeUsages`.
    std::array<std::int32_t, 6> counts{};
    std::uint32_t toolCallCount = 0;
    TextId model : 28 = 0;  // A stretch of 256 MB cannot name that many.
    std::uint32_t isReported : 1 = 0;
    std::uint32_t sawCacheCreationTotal : 1 = 0;
    std::uint32_t sawCacheCreationSplit : 1 = 0;
    std::uint32_t isKeptWhole : 1 = 0;
  };
  static_assert(sizeof(Reply) == 40);

  // A prompt that an agent handed to a new session.
  struct Dispatch {
    Fingerprint toolCall;
    Fingerprint text;
  };

  // Where the lists of a stretch grow while it is read. A thread keeps one from stretch to stretch, so that each grows
  // in room that is there already; sealing copies the lists out at their size and empties it.
  struct Room {
    std::vector<ClaudeLine> lines;
    std::vector<Reply> replies;
    std::vector<UsageSnapshot> wholeUsages;
    std::vector<TextId> toolCalls;
    std::vector<Fingerprint> promptTexts;
    std::vector<Dispatch> dispatches;
    BlockPages pages;           // Where the sealed lists go.
    ClaudeLineMembers members;  // Of the line being read.

    void clear();
  };

  // Once sealed. The lists of plain values lie in one block, which is freed at once wherever the facts end.
  std::span<ClaudeLine> lines;
  std::span<const Reply> replies;
  std::vector<UsageSnapshot> wholeUsages;  // Of the few replies whose usage is not held in their counts.
  std::span<const TextId> toolCalls;
  std::span<const Fingerprint> promptTexts;
  std::span<const Dispatch> dispatches;
  TextPool sessionIds;
  TextPool workingDirectories;
  TextPool models;
  TextPool toolNames;

  int unmarkedHeadLines = 0;
  std::optional<QString> markedSessionId;  // Of the line after those, if it is a sub-agent's; empty when it names none.

  // Without a room, the facts make one of their own.
  explicit ClaudeFacts(Room* room = nullptr) : room_(room) {
    if (room_) room_->clear();
  }

  void add(JsonView line);
  void add(ScannedLine& line);
  void seal();

  // What the reply says its request has used so far: its usage kept whole, or else `scratch` filled from its counts.
  const UsageSnapshot& usageOf(const Reply& reply, UsageSnapshot& scratch) const;

 private:
  void add(const ClaudeLineMembers& line);
  Room& room();

  Room* room_;
  std::unique_ptr<Room> ownRoom_;
  PackedBlock storage_;
};

}  // namespace tavi
