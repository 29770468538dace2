#pragma once

#include <span>

#include "app/import/readers/claude_tally.h"
#include "app/import/readers/compact_facts.h"

namespace tavi {

class JsonView;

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

  struct Reply {
    UsageSnapshot usage;
    Fingerprint request = kNoFingerprint;
    TextId model = 0;
    std::uint32_t firstToolCall = 0;
    std::uint32_t toolCallCount = 0;
  };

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
    std::vector<TextId> toolCalls;
    std::vector<Fingerprint> promptTexts;
    std::vector<Dispatch> dispatches;

    void clear();
  };

  // Once sealed. The four lists of plain values lie in one block, which is freed at once wherever the facts end.
  std::span<ClaudeLine> lines;
  std::vector<Reply> replies;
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
  void seal();

 private:
  Room& room();

  Room* room_;
  std::unique_ptr<Room> ownRoom_;
  std::unique_ptr<std::uint64_t[]> storage_;
};

}  // namespace tavi
