#include "app/import/readers/codex_tally.h"

namespace tavi {
namespace {

constexpr Duration kRapidReprompt = 120s;

template <class Combine>
CodexTokenTotals fieldByField(const CodexTokenTotals& a, const CodexTokenTotals& b, Combine combine) {
  return {combine(a.input, b.input), combine(a.output, b.output), combine(a.cachedInput, b.cachedInput)};
}

// Nothing while no thread has reported any.
std::optional<CodexTokenTotals> plus(std::optional<CodexTokenTotals> sum, const CodexTokenTracker& tracker) {
  if (!tracker.sawTokenCount()) return sum;
  return fieldByField(sum.value_or(CodexTokenTotals()), tracker.effective(), std::plus());
}

}  // namespace

void CodexTokenTracker::inherit(const CodexTokenTotals& totals) {
  baseline_ = fieldByField(baseline_, totals, std::ranges::max);
}

void CodexTokenTracker::observe(const CodexTokenTotals& totals) {
  const bool countsAfresh = !sawTokenCount_ && totals.input < baseline_.input;
  if (countsAfresh) baseline_ = {};
  sawTokenCount_ = true;
  highest_ = fieldByField(highest_, totals, std::ranges::max);
}

CodexTokenTotals CodexTokenTracker::effective() const {
  return fieldByField(fieldByField(highest_, baseline_, std::minus()), {}, std::ranges::max);
}

std::optional<CodexTokenTotals> CodexSessionTally::subagentTokens() const {
  std::optional<CodexTokenTotals> sum;
  for (const auto& [thread, tracker] : subagentTrackers) sum = plus(sum, tracker);
  return sum;
}

JsonObject CodexSessionTally::usageMetrics() const {
  JsonObject metrics{{"assistantTurns", assistantTurns}};
  if (const auto tokens = plus(subagentTokens(), mainTracker)) {
    metrics.merge(
        {{"inputTokens", tokens->input}, {"outputTokens", tokens->output}, {"cacheReadTokens", tokens->cachedInput}});
  } else {
    metrics.append("tokensNotCollected", true);
  }
  if (contextWindowPeakTokens > 0) metrics.append("contextWindowPeakTokens", contextWindowPeakTokens);
  if (contextWindowTokens > 0) {
    const double share = roundTo(double(contextWindowPeakTokens) / double(contextWindowTokens), 3);
    metrics.merge({{"contextWindowTokens", contextWindowTokens},
                   {"contextWindowPeakPct", onlyIf(contextWindowPeakTokens > 0, share)}});
  }
  return metrics.merge(modelMetrics());
}

JsonObject CodexSessionTally::subagentMetrics() const {
  if (subagentTrackers.empty()) return {};
  const auto tokens = subagentTokens();
  return {{"subagentTranscripts", subagentTrackers.size()},
          {"subagentPrompts", subagentPrompts},
          {"subagentAssistantTurns", subagentAssistantTurns},
          {"subagentTokensTotal", tokens ? Json(tokens->input + tokens->output) : Json::absent()},
          {"subagentToolCallCount", subagentToolCallCount}};
}

Json CodexSessionTally::toJson(const ActiveSpans& spans, const std::optional<QString>& projectHash,
                               const JsonObject& usage) const {
  const ActiveSplit split = activeSplit(spans);
  return identity(projectHash)
      .merge({{"durationBucket", durationBucket(extent->length())},
              {"afterHoursPrompts", afterHoursPrompts},
              {"activeMinutes", split.activeMinutes()},
              {"repromptsWithin60s", countRepromptsWithin60s(promptTimes)},
              {"handsOnMinutes", split.handsOnMinutes()},
              {"agentSupervisingMinutes", split.agentSupervisingMinutes()},
              {"days", days(spans, compactions().times, nullptr)},
              {"toolCallCount", toolCallCount},
              {"compactionCount", compactions().count}})
      .merge(usage)
      .append("provenance", kEventProvenances.id(EventProvenance::derived));
}

SessionEvents CodexSessionTally::toEvents(const ActiveSpans& spans, JsonObject usage) const {
  SessionEvents events = directEvents({HistoryStore::codex, sessionId, workingDirectory, cliVersion});
  for (const LongTurn& turn : longTurns) {
    events.add("agent_loop_long", turn.at, {{"durationBucket", durationBucket(turn.length)}}, EventProvenance::direct);
  }
  addSummaryEvents(events, spans,
                   JsonObject{{"toolCallCount", toolCallCount},
                              {"toolResultCount", toolResultCount},
                              {"compactionCount", compactions().count},
                              {"rapidRepromptCount", countRepromptsWithin(promptTimes, kRapidReprompt)},
                              {"unknownLines", unknownLines},
                              {"metaLines", metaLines},
                              {"unparsedLines", unparsedLines}}
                       .merge(std::move(usage))
                       .merge(subagentMetrics())
                       .set("gitBranch", omitIfNull(gitBranch)));
  return events;
}

}  // namespace tavi
