#include "app/import/readers/claude_tally.h"

namespace tavi {
namespace {

constexpr double kContextWindowTokens = 200'000;

const AdvisorUsage& advisorOf(const UsageSnapshot& usage) {
  static const AdvisorUsage none;
  return usage.advisor ? *usage.advisor : none;
}

AdvisorUsage growth(const AdvisorUsage& now, const AdvisorUsage& before) {
  AdvisorUsage grown{now.messageCount - before.messageCount, now.tokens - before.tokens};
  for (const auto& [model, count] : now.models) {
    const int earlier = before.models.contains(model) ? before.models.at(model) : 0;
    if (count > earlier) grown.models[model] = count - earlier;
  }
  return grown;
}

}  // namespace

TokenCounts& TokenCounts::operator+=(const TokenCounts& other) {
  return *this = {input + other.input, output + other.output, cacheRead + other.cacheRead,
                  cacheCreation + other.cacheCreation};
}

TokenCounts TokenCounts::operator-(const TokenCounts& other) const {
  return {input - other.input, output - other.output, cacheRead - other.cacheRead, cacheCreation - other.cacheCreation};
}

void ClaudeSessionTally::recordUsage(const UsageSnapshot& usage, const UsageSnapshot* previous,
                                     const std::optional<QString>& model, bool bySubagent) {
  static const UsageSnapshot nothing;
  const UsageSnapshot& before = previous ? *previous : nothing;
  const AdvisorUsage advisor = growth(advisorOf(usage), advisorOf(before));
  TokenCounts added = usage.tokens - before.tokens;
  added += advisor.tokens;

  sawCacheCreationTotal |= usage.sawCacheCreationTotal;
  sawCacheCreationSplit |= usage.sawCacheCreationSplit;
  advisorMessageCount += advisor.messageCount;
  advisorTokensTotal += advisor.tokens.total();
  if (bySubagent) {
    subagentAssistantTurns += !previous;
    sawSubagentUsage |= usage.isReported;
    subagentTokensTotal += added.total();
    return;
  }

  assistantTurns += !previous;
  if (!previous && model) noteMainThreadModel(*model);
  for (const auto& [name, count] : advisor.models) modelCounts[name] += count;
  tokens += added;
  cacheCreation5mTokens += usage.cacheCreation5m - before.cacheCreation5m;
  cacheCreation1hTokens += usage.cacheCreation1h - before.cacheCreation1h;
  sawUsage |= usage.isReported;
  contextWindowPeakTokens = std::max(contextWindowPeakTokens, usage.tokens.total() - usage.tokens.output);
}

JsonObject ClaudeSessionTally::usageMetrics() const {
  JsonObject metrics{{"assistantTurns", assistantTurns}};
  if (sawUsage) {
    metrics.merge({{"inputTokens", tokens.input},
                   {"outputTokens", tokens.output},
                   {"cacheReadTokens", tokens.cacheRead},
                   {"cacheCreationTokens", onlyIf(sawCacheCreationTotal, tokens.cacheCreation)},
                   {"cacheCreation5mTokens", onlyIf(sawCacheCreationSplit, cacheCreation5mTokens)},
                   {"cacheCreation1hTokens", onlyIf(sawCacheCreationSplit, cacheCreation1hTokens)},
                   {"advisorMessageCount", onlyIf(advisorMessageCount > 0, advisorMessageCount)},
                   {"advisorTokensTotal", onlyIf(advisorMessageCount > 0, advisorTokensTotal)}});
  }
  if (contextWindowPeakTokens > 0) {
    metrics.append("contextWindowPeakTokens", contextWindowPeakTokens);
    metrics.append("contextWindowPeakPct", roundTo(double(contextWindowPeakTokens) / kContextWindowTokens, 3));
  }
  const bool hasSubagents = subagentTranscripts > 0;
  return metrics.merge(modelMetrics())
      .merge({{"userModifiedEditCount", onlyIf(userModifiedEditCount > 0, userModifiedEditCount)},
              {"subagentTranscripts", subagentTranscripts},
              {"subagentTranscriptsOwned", subagentTranscriptsOwned},
              {"subagentPrompts", onlyIf(hasSubagents, subagentPrompts)},
              {"subagentAssistantTurns", onlyIf(hasSubagents, subagentAssistantTurns)},
              {"subagentTokensTotal", onlyIf(hasSubagents && sawSubagentUsage, subagentTokensTotal)}});
}

Json ClaudeSessionTally::toJson(const ActiveSpans& spans, const std::optional<QString>& projectHash,
                                const JsonObject& usage) const {
  const ActiveSplit split = activeSplit(spans);
  return identity(projectHash)
      .merge({{"syntheticPromptLines", syntheticPromptLines},
              {"dispatchedPromptLines", dispatchedPromptLines},
              {"headlessPromptLines", headlessPromptLines},
              {"durationBucket", durationBucket(extent->length())},
              {"repromptsWithin60s", countRepromptsWithin60s(promptTimes)},
              {"afterHoursPrompts", afterHoursPrompts},
              {"interruptedRuns", interruptedRuns},
              {"activeMinutes", split.activeMinutes()},
              {"handsOnMinutes", split.handsOnMinutes()},
              {"agentSupervisingMinutes", split.agentSupervisingMinutes()},
              {"days", days(spans, compactionTimes, &interruptionTimes)},
              {"toolCallCount", toolCallCount},
              {"subagentToolCallCount", subagentToolCallCount}})
      .merge(usage)
      .append("provenance", kEventProvenances.id(EventProvenance::derived));
}

SessionEvents ClaudeSessionTally::toEvents(const ActiveSpans& spans, JsonObject usage) const {
  SessionEvents events =
      directEvents({HistoryStore::claudeCode, sessionId, workingDirectory ? workingDirectory : projectLabel});
  addSummaryEvents(events, spans,
                   JsonObject{{"compactionCount", compactionManualCount + compactionAutoCount},
                              {"compactionManualCount", compactionManualCount},
                              {"compactionAutoCount", compactionAutoCount},
                              {"toolCallCount", toolCallCount},
                              {"subagentToolCallCount", subagentToolCallCount}}
                       .merge(std::move(usage)));
  if (compactionManualCount > 0) {
    events.add("context_compression_manual", endedAt(), {{"compactionCount", compactionManualCount}});
  }
  if (compactionAutoCount > 0) {
    events.add("context_compression_auto", endedAt(), {{"compactionCount", compactionAutoCount}});
  }
  return events;
}

}  // namespace tavi
