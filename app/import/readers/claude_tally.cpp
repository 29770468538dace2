#include "app/import/readers/claude_tally.h"

#include "base/json_writer.h"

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

void ClaudeSessionTally::recordUsage(const UsageSnapshot& usage, const UsageSnapshot* previous, bool bySubagent) {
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
  for (const auto& [name, count] : advisor.models) modelCounts[name] += count;
  tokens += added;
  cacheCreation5mTokens += usage.cacheCreation5m - before.cacheCreation5m;
  cacheCreation1hTokens += usage.cacheCreation1h - before.cacheCreation1h;
  sawUsage |= usage.isReported;
  contextWindowPeakTokens = std::max(contextWindowPeakTokens, usage.tokens.total() - usage.tokens.output);
}

void ClaudeSessionTally::writeUsage(JsonWriter& out) const {
  out.member("assistantTurns", assistantTurns);
  if (sawUsage) {
    out.member("inputTokens", tokens.input)
        .member("outputTokens", tokens.output)
        .member("cacheReadTokens", tokens.cacheRead)
        .memberIf(sawCacheCreationTotal, "cacheCreationTokens", tokens.cacheCreation)
        .memberIf(sawCacheCreationSplit, "cacheCreation5mTokens", cacheCreation5mTokens)
        .memberIf(sawCacheCreationSplit, "cacheCreation1hTokens", cacheCreation1hTokens)
        .memberIf(advisorMessageCount > 0, "advisorMessageCount", advisorMessageCount)
        .memberIf(advisorMessageCount > 0, "advisorTokensTotal", advisorTokensTotal);
  }
  if (contextWindowPeakTokens > 0) {
    out.member("contextWindowPeakTokens", contextWindowPeakTokens)
        .member("contextWindowPeakPct", roundTo(double(contextWindowPeakTokens) / kContextWindowTokens, 3));
  }
  writeModels(out);
  const bool hasSubagents = subagentTranscripts > 0;
  out.memberIf(userModifiedEditCount > 0, "userModifiedEditCount", userModifiedEditCount)
      .member("subagentTranscripts", subagentTranscripts)
      .member("subagentTranscriptsOwned", subagentTranscriptsOwned)
      .memberIf(hasSubagents, "subagentPrompts", subagentPrompts)
      .memberIf(hasSubagents, "subagentAssistantTurns", subagentAssistantTurns)
      .memberIf(hasSubagents && sawSubagentUsage, "subagentTokensTotal", subagentTokensTotal);
}

void ClaudeSessionTally::writeJson(JsonWriter& out, const ActiveSpans& spans,
                                   const std::optional<QString>& projectHash) const {
  const ActiveSplit split = activeSplit(spans);
  out.beginObject();
  writeIdentity(out, projectHash);
  out.member("syntheticPromptLines", syntheticPromptLines)
      .member("dispatchedPromptLines", dispatchedPromptLines)
      .member("headlessPromptLines", headlessPromptLines)
      .member("durationBucket", durationBucket(extent->length()))
      .member("repromptsWithin60s", countRepromptsWithin60s(promptTimes))
      .member("afterHoursPrompts", afterHoursPrompts)
      .member("interruptedRuns", interruptedRuns)
      .member("activeMinutes", split.activeMinutes())
      .member("handsOnMinutes", split.handsOnMinutes())
      .member("agentSupervisingMinutes", split.agentSupervisingMinutes())
      .array("days", days(spans, compactionTimes, &interruptionTimes),
             [](JsonWriter& out, const SessionDay& day) { day.writeJson(out); })
      .member("toolCallCount", toolCallCount)
      .member("subagentToolCallCount", subagentToolCallCount);
  writeUsage(out);
  writeProvenance(out);
  out.endObject();
}

SessionEvents ClaudeSessionTally::toEvents(const ActiveSpans& spans) const {
  SessionEvents events =
      directEvents({HistoryStore::claudeCode, sessionId, workingDirectory ? workingDirectory : projectLabel});
  addSummaryEvents(events, spans, [&](JsonWriter& summary) {
    summary.member("compactionCount", compactionManualCount + compactionAutoCount)
        .member("compactionManualCount", compactionManualCount)
        .member("compactionAutoCount", compactionAutoCount)
        .member("toolCallCount", toolCallCount)
        .member("subagentToolCallCount", subagentToolCallCount);
    writeUsage(summary);
  });
  if (compactionManualCount > 0) {
    events.addWritten("context_compression_manual", endedAt(),
                      [&](JsonWriter& out) { out.member("compactionCount", compactionManualCount); });
  }
  if (compactionAutoCount > 0) {
    events.addWritten("context_compression_auto", endedAt(),
                      [&](JsonWriter& out) { out.member("compactionCount", compactionAutoCount); });
  }
  return events;
}

}  // namespace tavi
