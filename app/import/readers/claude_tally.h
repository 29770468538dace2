#pragma once

#include <memory>

#include "app/import/readers/transcript_tally.h"

namespace tavi {

struct TokenCounts {
  std::int64_t input = 0;
  std::int64_t output = 0;
  std::int64_t cacheRead = 0;
  std::int64_t cacheCreation = 0;

  std::int64_t total() const { return input + output + cacheRead + cacheCreation; }
  TokenCounts& operator+=(const TokenCounts& other);
  TokenCounts operator-(const TokenCounts& other) const;
};

// The messages of another model that was consulted within a request.
struct AdvisorUsage {
  int messageCount = 0;
  TokenCounts tokens;
  std::map<QString, int> models;
};

// What one assistant line says its request has used so far.
struct UsageSnapshot {
  TokenCounts tokens;
  std::int64_t cacheCreation5m = 0;
  std::int64_t cacheCreation1h = 0;
  std::unique_ptr<AdvisorUsage> advisor;  // Mostly null.
  bool isReported = false;
  bool sawCacheCreationTotal = false;
  bool sawCacheCreationSplit = false;
};

// One Claude Code session: its main transcript and those of its sub-agents.
struct ClaudeSessionTally : TranscriptTally {
  int syntheticPromptLines = 0;
  int dispatchedPromptLines = 0;
  int headlessPromptLines = 0;
  int interruptedRuns = 0;
  Moments interruptionTimes;
  int compactionManualCount = 0;
  int compactionAutoCount = 0;
  Moments compactionTimes;
  int userModifiedEditCount = 0;

  bool sawUsage = false;
  bool sawCacheCreationTotal = false;
  bool sawCacheCreationSplit = false;
  TokenCounts tokens;
  std::int64_t cacheCreation5mTokens = 0;
  std::int64_t cacheCreation1hTokens = 0;
  std::int64_t advisorMessageCount = 0;
  std::int64_t advisorTokensTotal = 0;

  int subagentTranscripts = 0;
  int subagentTranscriptsOwned = 0;
  bool sawSubagentUsage = false;
  std::int64_t subagentTokensTotal = 0;

  // A streamed answer is written several times, so a line adds only what grew since `previous`, the last line of the
  // same request; that is null for a new request, whose model is noted apart (`noteMainThreadModel`).
  void recordUsage(const UsageSnapshot& usage, const UsageSnapshot* previous, bool bySubagent);

  // The session's object in its store's document, and its events; `spans` are those of `marks`. Both hold the usage
  // metrics.
  void writeJson(JsonWriter& out, const ActiveSpans& spans, const std::optional<QString>& projectHash) const;
  SessionEvents toEvents(const ActiveSpans& spans) const;

 private:
  void writeUsage(JsonWriter& out) const;
};

}  // namespace tavi
