#include "app/model/historical_session.h"

#include <limits>

#include "app/model/duration_bucket.h"
#include "base/json_writer.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/work_hours.h"

namespace tavi {
namespace {

// A day's members, for a tree or for text. Hours without a count are left out.
template <class Members>
void describeDay(const SessionDay& day, Members& out) {
  out.member("day", day.day)
      .member("prompts", day.prompts)
      .memberIfAny("activeMinutes", day.activeMinutes)
      .memberIfAny("handsOnMinutes", day.handsOnMinutes)
      .memberIfAny("agentSupervisingMinutes", day.agentSupervisingMinutes)
      .memberIfAny("interruptedRuns", day.interruptedRuns);
  const auto hours = [&](const auto& key, const HourCounts& counts) {
    if (counts.empty()) return;
    out.object(key, [&](auto& inner) {
      for (const auto& [hour, count] : counts) inner.member(std::int64_t(hour), count);
    });
  };
  hours("toolCallHours", day.toolCallHours);
  hours("failureHours", day.failureHours);
  hours("compactionHours", day.compactionHours);
}

HourCounts hoursFromJson(const Json& json) {
  HourCounts counts;
  for (const auto& [key, value] : json.members()) {
    const auto hour = parseInt(key);
    const auto count = value.as<int>();
    if (hour && count && *hour >= 0 && *hour < 24) counts[int(*hour)] = *count;
  }
  return counts;
}

// Stores that count requests rather than prompts use a key of their own.
std::optional<int> countUnderEither(const Json& json, const char* promptKey, const char* requestKey) {
  const auto prompts = json.get<int>(promptKey);
  return prompts ? prompts : json.get<int>(requestKey);
}

std::vector<SessionDay> daysOf(const Json& session) {
  if (session["days"].isNull()) return {};
  auto days = session.get<std::vector<SessionDay>>("days");
  if (!days) throw JsonError("A session's days are not a list");
  sortBy(*days, &SessionDay::day);
  return std::move(*days);
}

}  // namespace

std::optional<DateTime> nullableLocalTime(const Json& json, QAnyStringView key) {
  const auto text = json.nullable<QString>(key);
  const auto at = text ? DateTime::parse(*text) : std::nullopt;
  return at ? std::optional(at->toLocal()) : std::nullopt;
}

int SessionDay::compactions() const { return saturateToInt(sumOf(compactionHours, &HourCounts::value_type::second)); }

Json SessionDay::toJson() const {
  JsonMembers members;
  describeDay(*this, members);
  return members.take();
}

void SessionDay::writeJson(JsonWriter& out) const {
  out.beginObject();
  describeDay(*this, out);
  out.endObject();
}

std::optional<SessionDay> SessionDay::fromJson(const Json& json) {
  const auto day = json.get<Date>("day");
  if (!day) return std::nullopt;
  return SessionDay{.day = *day,
                    .prompts = json.get("prompts", 0),
                    .activeMinutes = json.get<int>("activeMinutes"),
                    .handsOnMinutes = json.get<int>("handsOnMinutes"),
                    .agentSupervisingMinutes = json.get<int>("agentSupervisingMinutes"),
                    .interruptedRuns = json.get<int>("interruptedRuns"),
                    .toolCallHours = hoursFromJson(json["toolCallHours"]),
                    .failureHours = hoursFromJson(json["failureHours"]),
                    .compactionHours = hoursFromJson(json["compactionHours"])};
}

std::optional<DateTime> HistoricalSession::plausibleStart() const {
  constexpr int kLongestMinutes = 720;
  return startedAt && inMinutes(at - *startedAt) <= kLongestMinutes ? startedAt : std::nullopt;
}

std::optional<std::int64_t> newInputTokens(std::optional<std::int64_t> input, std::optional<std::int64_t> cacheWrites) {
  if (!input && !cacheWrites) return std::nullopt;
  std::int64_t sum = 0;
  return __builtin_add_overflow(input.value_or(0), cacheWrites.value_or(0), &sum)
             ? std::numeric_limits<std::int64_t>::max()
             : sum;
}

std::optional<std::int64_t> HistoricalSession::newInputTokensOfLoggedInput() const {
  return inputTokens ? newInputTokens(inputTokens, cacheCreationTokens) : std::nullopt;
}

bool HistoricalSession::reachedEvening() const {
  return eveningReached ? *eveningReached : tavi::reachedEvening(plausibleStart().value_or(at), at);
}

DateTime sessionStart(const HistoricalSession& session) {
  const std::optional<DateTime> start = session.plausibleStart();
  return start ? *start : session.at - minutes(bucketLabelMinutes(session.durationBucket));
}

SessionDayRange HistoricalSession::dayEntries() const {
  if (!days.empty()) return SessionDayRange(days);
  return SessionDayRange(SessionDay{.day = at.localDate(),
                                    .prompts = promptCount.value_or(0),
                                    .activeMinutes = activeMinutes,
                                    .handsOnMinutes = handsOnMinutes,
                                    .agentSupervisingMinutes = agentSupervisingMinutes,
                                    .interruptedRuns = interruptedRuns});
}

std::optional<HistoricalSession> HistoricalSession::fromJson(const Json& json, const QString& store) {
  const auto at = nullableLocalTime(json, "at");
  if (!at) return std::nullopt;
  const auto startedAt = json.get<DateTime>("startedAt");
  return HistoricalSession{
      .at = *at,
      .startedAt = startedAt && *startedAt <= *at ? std::optional(startedAt->toLocal()) : std::nullopt,
      .days = daysOf(json),
      .store = store,
      .sessionRef = json.nullable<QString>("sessionRef"),
      .projectLabel = json.nullable<QString>("projectLabel"),
      .promptCount = countUnderEither(json, "promptCount", "requestCount"),
      .durationBucket = json.nullable<QString>("durationBucket").value_or(QStringLiteral("unknown")),
      .afterHoursPrompts = countUnderEither(json, "afterHoursPrompts", "afterHoursRequests"),
      .repromptsWithin60s = json.get<int>("repromptsWithin60s"),
      .primaryModel = json.nullable<QString>("primaryModel"),
      .activeMinutes = json.get<int>("activeMinutes"),
      .handsOnMinutes = json.get<int>("handsOnMinutes"),
      .agentSupervisingMinutes = json.get<int>("agentSupervisingMinutes"),
      .toolCallCount = json.get<int>("toolCallCount"),
      .subagentToolCallCount = json.get<int>("subagentToolCallCount"),
      .subagentTranscriptsOwned = json.get<int>("subagentTranscriptsOwned"),
      .toolCallsUndated = json.get<int>("toolCallsUndated"),
      .inputTokens = json.get<std::int64_t>("inputTokens"),
      .outputTokens = json.get<std::int64_t>("outputTokens"),
      .cacheReadTokens = json.get<std::int64_t>("cacheReadTokens"),
      .cacheCreationTokens = json.get<std::int64_t>("cacheCreationTokens"),
      .contextWindowPeakTokens = json.get<std::int64_t>("contextWindowPeakTokens"),
      .subagentTokensTotal = json.get<std::int64_t>("subagentTokensTotal"),
      .interruptedRuns = json.get<int>("interruptedRuns")};
}

std::optional<HistoricalEditDay> HistoricalEditDay::fromJson(const Json& json, const QString& store) {
  const auto date = json.get<Date>("date");
  if (!date) return std::nullopt;
  return HistoricalEditDay{.date = *date,
                           .store = store,
                           .projectLabel = json.nullable<QString>("projectLabel"),
                           .chatEditCount = json.get("chatEditCount", 0)};
}

}  // namespace tavi
