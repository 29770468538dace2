#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/json.h"

namespace tavi {

class JsonWriter;

// Local hour (0 to 23) to count.
using HourCounts = std::map<int, int>;

// One calendar day of one session. The minutes and interruptions are missing where a store does not measure them.
struct SessionDay {
  Date day;
  int prompts = 0;
  std::optional<int> activeMinutes;
  std::optional<int> handsOnMinutes;
  std::optional<int> agentSupervisingMinutes;
  std::optional<int> interruptedRuns;
  HourCounts toolCallHours;
  HourCounts failureHours;
  HourCounts compactionHours;

  int compactions() const;

  Json toJson() const;
  void writeJson(JsonWriter& out) const;  // The same, as text.
  static std::optional<SessionDay> fromJson(const Json& json);
  bool operator==(const SessionDay&) const = default;
};

// A session's days without a copy of them, or the one day that stands in for them. Iterate while this object lives.
class SessionDayRange {
 public:
  explicit SessionDayRange(std::span<const SessionDay> days) : days_(days) {}
  explicit SessionDayRange(SessionDay standIn) : standIn_(std::move(standIn)) {}

  const SessionDay* begin() const { return standIn_ ? &*standIn_ : days_.data(); }
  const SessionDay* end() const { return begin() + size(); }
  std::size_t size() const { return standIn_ ? 1 : days_.size(); }

 private:
  std::span<const SessionDay> days_;
  std::optional<SessionDay> standIn_;
};

// One imported session. Times are local. A figure that its store does not record is missing, not zero.
struct HistoricalSession {
  DateTime at;  // Its last activity.
  std::optional<DateTime> startedAt;
  std::vector<SessionDay> days;  // In order; may be empty.
  QString store;
  std::optional<QString> sessionRef;
  std::optional<QString> projectLabel;
  std::optional<int> promptCount;
  QString durationBucket = "unknown";
  std::optional<int> afterHoursPrompts;
  std::optional<int> repromptsWithin60s;
  std::optional<QString> primaryModel;
  std::optional<int> activeMinutes;
  std::optional<int> handsOnMinutes;
  std::optional<int> agentSupervisingMinutes;
  std::optional<int> toolCallCount;
  std::optional<int> subagentToolCallCount;
  std::optional<int> subagentTranscriptsOwned;
  std::optional<int> toolCallsUndated;
  std::optional<std::int64_t> inputTokens;
  std::optional<std::int64_t> outputTokens;
  std::optional<std::int64_t> cacheReadTokens;
  std::optional<std::int64_t> cacheCreationTokens;
  std::optional<std::int64_t> contextWindowPeakTokens;
  std::optional<std::int64_t> subagentTokensTotal;
  std::optional<int> interruptedRuns;
  // Whether it reached the evening, worked out once where a history gathers its sessions, by the zone that its
  // readings use; missing on a session outside one, which works it out on each ask.
  std::optional<bool> eveningReached;

  // `days`, or for a session without any, one day on the date of `at` that carries the session's own figures.
  SessionDayRange dayEntries() const;
  bool hasProject() const { return projectLabel && !projectLabel->isEmpty(); }
  // `startedAt`, unless it lies over twelve hours back: such a session was resumed rather than worked through.
  std::optional<DateTime> plausibleStart() const;
  bool hasTokenCounts() const { return inputTokens || outputTokens || cacheReadTokens || cacheCreationTokens; }
  // The tokens that the model took in new, as `newInputTokens` counts them, but unknown while the input is: told to an
  // agent, the cache writes alone would pass for the whole.
  std::optional<std::int64_t> newInputTokensOfLoggedInput() const;
  // Whether it ran past 7 pm: its last activity came in an evening, or it ran on past a midnight from its start.
  bool reachedEvening() const;

  // Nothing for a session that cannot be placed in time. Throws JsonError for a text or list of another type.
  static std::optional<HistoricalSession> fromJson(const Json& json, const QString& store);
};

// Input plus cache writes, saturating, a part that was not logged counted as 0; unknown when neither was.
std::optional<std::int64_t> newInputTokens(std::optional<std::int64_t> input, std::optional<std::int64_t> cacheWrites);

// The plausible start, else the one that its duration bucket implies.
DateTime sessionStart(const HistoricalSession& session);

// An editor's saved edits of one day and project.
struct HistoricalEditDay {
  Date date;
  QString store;
  std::optional<QString> projectLabel;
  int chatEditCount = 0;

  static std::optional<HistoricalEditDay> fromJson(const Json& json, const QString& store);
};

// A member that holds ISO text, as local time. Nothing when it is missing or does not parse; JsonError for no text.
std::optional<DateTime> nullableLocalTime(const Json& json, QAnyStringView key);

}  // namespace tavi
