#include "app/mcp/tools/work_rows.h"

#include "app/metrics/history_index.h"
#include "app/metrics/lanes/import_lanes.h"
#include "base/lists.h"

namespace tavi {
namespace {

using Total = std::optional<std::int64_t>;
using Hours = std::optional<std::array<std::int64_t, 24>>;

void add(Total& total, Total term) {
  if (!term) return;
  std::int64_t sum = 0;
  total = __builtin_add_overflow(total.value_or(0), *term, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

void add(Hours& hours, const HourCounts& counts) {
  if (!hours) hours.emplace();
  for (const auto& [hour, count] : counts)
    if (hour >= 0 && hour < std::ssize(*hours)) (*hours)[hour] += count;
}

Json totalOf(const Hours& hours) { return hours ? sumOf(*hours) : Json::absent(); }
Json listOf(const Hours& hours) { return hours ? JsonArray(hours->begin(), hours->end()) : Json::absent(); }
// In order.
Json listOf(std::vector<QString> names) {
  std::ranges::sort(names);
  return onlyIf(!names.empty(), JsonArray(names.begin(), names.end()));
}

template <class T>
void addOnce(std::vector<T>& distinct, const T& value) {
  if (std::ranges::find(distinct, value) == distinct.end()) distinct.push_back(value);
}

Json unlessEmpty(const JsonObject& members) { return onlyIf(!members.empty(), members); }

Json totalOf(const HistoricalSession& session, HourCounts SessionDay::* counts, bool counted) {
  if (!counted) return Json::absent();
  Hours hours;
  for (const SessionDay& day : session.days) add(hours, day.*counts);
  return totalOf(hours);
}

}  // namespace

ImportedSessionView::ImportedSessionView(const ImportedHistory& history, const HistoricalSession& session,
                                         std::optional<QString> projectDigest)
    : session(session), projectDigest(std::move(projectDigest)) {
  const HistoryExtraction* document = firstWhere(
      history.loads(), [&](const HistoryExtraction& load) { return load.isLoaded() && load.store == session.store; });
  if (!document) return;
  stoppedRunsCounted = document->interruptedRunsCounted;
  failuresCounted = document->failureHoursCounted && !session.days.empty();
  compactionsCounted = document->compactionHoursCounted && !session.days.empty();
}

Json ImportedSessionView::toJson() const {
  const JsonObject tokens{{"written", omitIfNull(session.outputTokens)},
                          {"takenInNew", omitIfNull(session.newInputTokensOfLoggedInput())},
                          {"reRead", omitIfNull(session.cacheReadTokens)},
                          {"peakContext", omitIfNull(session.contextWindowPeakTokens)},
                          {"helpers", omitIfNull(session.subagentTokensTotal)}};
  return JsonObject{{"start", omitIfNull(session.startedAt)},
                    {"end", session.at},
                    {"store", session.store},
                    {"projectDigest", omitIfNull(projectDigest)},
                    {"model", omitIfNull(session.primaryModel)},
                    {"durationBucket", session.durationBucket},
                    {"prompts", omitIfNull(session.promptCount)},
                    {"activeMinutes", omitIfNull(session.activeMinutes)},
                    {"handsOnMinutes", omitIfNull(session.handsOnMinutes)},
                    {"supervisingMinutes", omitIfNull(session.agentSupervisingMinutes)},
                    {"toolCalls", omitIfNull(session.toolCallCount)},
                    {"helperToolCalls", omitIfNull(session.subagentToolCallCount)},
                    {"stoppedRuns", onlyIf(stoppedRunsCounted, omitIfNull(session.interruptedRuns))},
                    {"toolFailures", totalOf(session, &SessionDay::failureHours, failuresCounted)},
                    {"compactions", totalOf(session, &SessionDay::compactionHours, compactionsCounted)},
                    {"tokens", unlessEmpty(tokens)}};
}

// Only the weeks that hold an active day have lanes: the others have no record, and no day in them a peak.
WorkDayPeaks::WorkDayPeaks(const ImportedHistory& history) {
  const std::set<Date>& active = history.activeDays();
  if (active.empty()) return;
  first_ = active.begin()->weekStart();
  const Date last = *active.rbegin();
  for (Date monday = first_; monday <= last; monday = monday.plusDays(7)) {
    const std::optional<WeekLaneRecord> week = historyWeekLaneRecord(history, monday);
    for (int day = 0; day < 7; ++day)
      peaks_.push_back(week ? dayPeakInFlight(lanesOnDay(*week, monday.plusDays(day))) : 0);
  }
}

int WorkDayPeaks::on(Date day) const {
  const int at = day - first_;
  return at >= 0 && at < std::ssize(peaks_) ? peaks_[std::size_t(at)] : 0;
}

void WorkDayTally::addDay(const ImportedSessionView& view, const SessionDay& day) {
  addOnce(sessions_, &view.session);
  prompts_ += day.prompts;
  if (view.session.primaryModel) addOnce(models_, *view.session.primaryModel);
  if (view.projectDigest) addOnce(projects_, *view.projectDigest);
  add(activeMinutes_, day.activeMinutes);
  add(handsOnMinutes_, day.handsOnMinutes);
  add(supervisingMinutes_, day.agentSupervisingMinutes);
  if (view.stoppedRunsCounted) add(stoppedRuns_, day.interruptedRuns);
  if (view.failuresCounted) {
    add(toolCallHours_, day.toolCallHours);
    add(failureHours_, day.failureHours);
  }
  if (view.compactionsCounted) add(compactionHours_, day.compactionHours);
}

void WorkDayTally::addTokens(const HistoricalSession& session) {
  add(written_, session.outputTokens);
  add(takenInNew_, session.newInputTokensOfLoggedInput());
  add(reRead_, session.cacheReadTokens);
}

JsonObject WorkDayTally::row(Date date, int peakInFlight, bool withHours) const {
  JsonObject row{{"date", date},
                 {"sessions", sessions_.size()},
                 {"prompts", prompts_},
                 {"activeMinutes", omitIfNull(activeMinutes_)},
                 {"handsOnMinutes", omitIfNull(handsOnMinutes_)},
                 {"supervisingMinutes", omitIfNull(supervisingMinutes_)},
                 {"peakInFlight", onlyIf(peakInFlight > 0, peakInFlight)},
                 {"stoppedRuns", omitIfNull(stoppedRuns_)},
                 {"toolCalls", totalOf(toolCallHours_)},
                 {"toolFailures", totalOf(failureHours_)},
                 {"compactions", totalOf(compactionHours_)},
                 {"models", listOf(models_)},
                 {"projects", listOf(projects_)},
                 {"tokens", unlessEmpty({{"written", omitIfNull(written_)},
                                         {"takenInNew", omitIfNull(takenInNew_)},
                                         {"reRead", omitIfNull(reRead_)}})}};
  if (withHours) {
    row.set("hours", unlessEmpty({{"toolCalls", listOf(toolCallHours_)},
                                  {"failures", listOf(failureHours_)},
                                  {"compactions", listOf(compactionHours_)}}));
  }
  return row;
}

}  // namespace tavi
