#include "app/import/readers/codex_tally.h"

#include "base/json_writer.h"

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

void CodexSessionTally::writeUsage(JsonWriter& out) const {
  out.member("assistantTurns", assistantTurns);
  if (const auto tokens = plus(subagentTokens(), mainTracker)) {
    out.member("inputTokens", tokens->input)
        .member("outputTokens", tokens->output)
        .member("cacheReadTokens", tokens->cachedInput);
  } else {
    out.member("tokensNotCollected", true);
  }
  if (contextWindowPeakTokens > 0) out.member("contextWindowPeakTokens", contextWindowPeakTokens);
  if (contextWindowTokens > 0) {
    const double share = roundTo(double(contextWindowPeakTokens) / double(contextWindowTokens), 3);
    out.member("contextWindowTokens", contextWindowTokens)
        .memberIf(contextWindowPeakTokens > 0, "contextWindowPeakPct", share);
  }
  writeModels(out);
}

void CodexSessionTally::writeSubagentMetrics(JsonWriter& out) const {
  if (subagentTrackers.empty()) return;
  const auto tokens = subagentTokens();
  out.member("subagentTranscripts", subagentTrackers.size())
      .member("subagentPrompts", subagentPrompts)
      .member("subagentAssistantTurns", subagentAssistantTurns)
      .memberIf(tokens.has_value(), "subagentTokensTotal", tokens ? tokens->input + tokens->output : 0)
      .member("subagentToolCallCount", subagentToolCallCount);
}

void CodexSessionTally::writeJson(JsonWriter& out, const ActiveSpans& spans,
                                  const std::optional<QString>& projectHash) const {
  const ActiveSplit split = activeSplit(spans);
  out.beginObject();
  writeIdentity(out, projectHash);
  out.member("durationBucket", durationBucket(extent->length()))
      .member("afterHoursPrompts", afterHoursPrompts)
      .member("activeMinutes", split.activeMinutes())
      .member("repromptsWithin60s", countRepromptsWithin60s(promptTimes))
      .member("handsOnMinutes", split.handsOnMinutes())
      .member("agentSupervisingMinutes", split.agentSupervisingMinutes())
      .array("days", days(spans, compactions().times, nullptr),
             [](JsonWriter& out, const SessionDay& day) { day.writeJson(out); })
      .member("toolCallCount", toolCallCount)
      .member("compactionCount", compactions().count);
  writeUsage(out);
  writeProvenance(out);
  out.endObject();
}

SessionEvents CodexSessionTally::toEvents(const ActiveSpans& spans) const {
  SessionEvents events = directEvents({HistoryStore::codex, sessionId, workingDirectory, cliVersion});
  for (const LongTurn& turn : longTurns) {
    events.addWritten(
        "agent_loop_long", turn.at, [&](JsonWriter& out) { out.member("durationBucket", durationBucket(turn.length)); },
        EventProvenance::direct);
  }
  addSummaryEvents(events, spans, [&](JsonWriter& summary) {
    summary.member("toolCallCount", toolCallCount)
        .member("toolResultCount", toolResultCount)
        .member("compactionCount", compactions().count)
        .member("rapidRepromptCount", countRepromptsWithin(promptTimes, kRapidReprompt))
        .member("unknownLines", unknownLines)
        .member("metaLines", metaLines)
        .member("unparsedLines", unparsedLines);
    writeUsage(summary);
    writeSubagentMetrics(summary);
    summary.memberIfAny("gitBranch", gitBranch);
  });
  return events;
}

}  // namespace tavi
