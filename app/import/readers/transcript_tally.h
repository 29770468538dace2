#pragma once

#include "app/import/session_events.h"
#include "app/import/session_figures.h"

namespace tavi {

class JsonWriter;

// What the tallies of Claude Code and Codex sessions have in common. A line without a time counts, but is no moment.
// Each begins a cache line of its own, as the sessions in one list are counted on different lanes at once (see
// `LaneSlot`).
struct alignas(128) TranscriptTally {
  struct ToolCall {
    DateTime at;
    QString name;
  };

  QString sessionId;
  std::optional<QString> workingDirectory;
  std::optional<QString> projectLabel;

  std::optional<TimeInterval> extent;  // From the first moment to the last.
  std::vector<ActivityMark> marks;

  int promptCount = 0;
  int afterHoursPrompts = 0;
  Moments promptTimes;
  int assistantTurns = 0;
  int toolCallCount = 0;
  std::vector<ToolCall> toolCalls;  // Those of sub-agents too.
  int toolResultErrorCount = 0;
  Moments failureTimes;
  int apiErrorCount = 0;
  std::int64_t contextWindowPeakTokens = 0;

  int subagentPrompts = 0;
  int subagentAssistantTurns = 0;
  int subagentToolCallCount = 0;

  std::size_t lane = 0;  // Of the threads that made it, whose heap holds its lists.

  std::map<QString, int> modelCounts;
  std::optional<QString> lastModel;
  int modelSwitchCount = 0;

  void noteActivity(DateTime at, bool byAgent);
  // The person typed at a moment already noted, whether or not the prompt counts for this session.
  void noteTyping(DateTime at) { marks.push_back({.millisecond = at.millisecondsSinceEpoch(), .prompt = true}); }
  void countPrompt(std::optional<DateTime> at);
  void countFailedToolCall(std::optional<DateTime> at);
  void noteMainThreadModel(const QString& model);

  // The rest is for a tally with at least one moment.
  DateTime startedAt() const { return extent->start; }
  DateTime endedAt() const { return extent->end; }
  int toolFailureCount() const { return toolResultErrorCount + apiErrorCount; }

 protected:
  // The members that open a session object, those that close it, and the model figures among its metrics.
  void writeIdentity(JsonWriter& out, const std::optional<QString>& projectHash) const;
  static void writeProvenance(JsonWriter& out);
  void writeModels(JsonWriter& out) const;
  std::vector<SessionDay> days(const ActiveSpans& spans, const Moments& compactions,
                               const Moments* interruptions) const;

  SessionEvents directEvents(SessionEvents::Origin origin) const;
  // The session's summary, with the further metrics that `addMetrics` writes between its own and its start, then its
  // after-hours and failure events.
  void addSummaryEvents(SessionEvents& events, const ActiveSpans& spans,
                        const std::function<void(JsonWriter&)>& addMetrics) const;
};

// Drops the tallies without a moment, and puts the earliest first.
template <class Tally>
void keepDatedInOrder(std::vector<Tally>& tallies) {
  // A tally is large, so the places are sorted and each tally moved once.
  std::vector<std::size_t> order;
  for (std::size_t index = 0; index < tallies.size(); ++index) {
    if (tallies[index].extent) order.push_back(index);
  }
  std::ranges::stable_sort(order, {}, [&](std::size_t index) { return tallies[index].startedAt(); });
  std::vector<Tally> kept;
  kept.reserve(order.size());
  for (const std::size_t index : order) kept.push_back(std::move(tallies[index]));
  tallies = std::move(kept);
}

}  // namespace tavi
