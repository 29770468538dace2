#include "app/import/readers/transcript_tally.h"

#include "base/json_writer.h"
#include "base/lists.h"

namespace tavi {

void TranscriptTally::noteActivity(DateTime at, bool byAgent) {
  extent = extent ? TimeInterval{std::min(extent->start, at), std::max(extent->end, at)} : TimeInterval{at, at};
  marks.push_back({.millisecond = at.millisecondsSinceEpoch(), .agent = byAgent});
}

void TranscriptTally::countPrompt(std::optional<DateTime> at) {
  ++promptCount;
  if (!at) return;
  promptTimes.push_back(*at);
  afterHoursPrompts += isAfterHours(*at);
}

void TranscriptTally::countFailedToolCall(std::optional<DateTime> at) {
  ++toolResultErrorCount;
  if (at) failureTimes.push_back(*at);
}

void TranscriptTally::noteMainThreadModel(const QString& model) {
  ++modelCounts[model];
  modelSwitchCount += lastModel && *lastModel != model;
  lastModel = model;
}

void TranscriptTally::writeIdentity(JsonWriter& out, const std::optional<QString>& projectHash) const {
  out.member("at", endedAt().toUtc())
      .member("startedAt", startedAt().toUtc())
      .member("sessionRef", sessionId)
      .member("projectLabel", projectLabel)
      .member("projectHash", projectHash)
      .member("promptCount", promptCount);
}

void TranscriptTally::writeProvenance(JsonWriter& out) {
  out.member("provenance", kEventProvenances.id(EventProvenance::derived));
}

void TranscriptTally::writeModels(JsonWriter& out) const {
  const auto* primary = maxBy(modelCounts, [](const auto& entry) { return entry.second; });
  if (!primary) return;
  out.member("primaryModel", primary->first)
      .member("modelCount", modelCounts.size())
      .member("modelSwitchCount", modelSwitchCount);
}

std::vector<SessionDay> TranscriptTally::days(const ActiveSpans& spans, const Moments& compactions,
                                              const Moments* interruptions) const {
  return buildSessionDays({.prompts = promptTimes,
                           .spans = &spans,
                           .interruptions = interruptions,
                           .toolCalls = mapped(toolCalls, &ToolCall::at),
                           .failures = failureTimes,
                           .compactions = compactions});
}

SessionEvents TranscriptTally::directEvents(SessionEvents::Origin origin) const {
  SessionEvents events(std::move(origin));
  events.reserve(promptTimes.size() + toolCalls.size() + 4);
  events.addPrompts(promptTimes);
  for (const ToolCall& call : toolCalls) events.addToolCall(call.at, call.name);
  return events;
}

void TranscriptTally::addSummaryEvents(SessionEvents& events, const ActiveSpans& spans,
                                       const std::function<void(JsonWriter&)>& addMetrics) const {
  events.addWritten("create_focus_session", endedAt(), [&](JsonWriter& out) {
    out.member("promptCount", promptCount)
        .member("activeMinutes", activeSplit(spans).activeMinutes())
        .member("durationBucket", durationBucket(extent->length()))
        .member("afterHoursPrompts", afterHoursPrompts)
        .member("toolFailureCount", toolFailureCount());
    addMetrics(out);
    out.member("startedAt", startedAt().toUtc());
  });
  if (afterHoursPrompts > 0) {
    events.addWritten("after_hours_ai_session", endedAt(),
                      [&](JsonWriter& out) { out.member("afterHoursPrompts", afterHoursPrompts); });
  }
  if (toolFailureCount() > 0) {
    events.addWritten("tool_failure", endedAt(), [&](JsonWriter& out) {
      out.member("toolFailureCount", toolFailureCount())
          .member("toolResultErrorCount", toolResultErrorCount)
          .member("apiErrorCount", apiErrorCount);
    });
  }
}

}  // namespace tavi
