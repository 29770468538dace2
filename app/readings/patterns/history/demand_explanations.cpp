#include "app/readings/patterns/history/demand_explanations.h"

#include <map>
#include <set>

#include "app/metrics/history_index.h"
#include "app/model/import_beat.h"
#include "app/readings/patterns/notices/delivery.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"
#include "base/work_hours.h"

namespace tavi {
namespace {

using enum TaviDerailer;

constexpr std::size_t kLeastDays = 7;
constexpr int kLeastSessions = 20;
constexpr double kLeastLateOrEarlyShare = 0.25;
constexpr std::size_t kLeastMeetingDays = 10;
constexpr int kSaturday = 6;

// The levels at which a figure makes a finding.
struct Bar {
  double moderate;
  double strong;
};

constexpr Bar kProjectsADay{2, 3};
constexpr Bar kStormsAnHour{0.2, 0.35};
constexpr Bar kMeetingMinutesADay{150, 240};

std::optional<DerailerFinding> findingAt(double figure, Bar bar, TaviDerailer subject, QString text) {
  if (figure < bar.moderate) return std::nullopt;
  return DerailerFinding{subject, std::move(text),
                         figure >= bar.strong ? SeedConfidence::strong : SeedConfidence::moderate};
}

std::optional<DerailerFinding> projectsFinding(std::span<const DayDemandRow> days) {
  const auto placed = filtered(days, &DayDemandRow::projectCount);
  const double average = meanOf(placed, &DayDemandRow::projectCount).value_or(0);
  return findingAt(average, kProjectsADay, contextSwitching,
                   fmt("{} different projects on a typical day, across {} of the past 30.", formatFixed(average, 1),
                       formatCount(std::ssize(placed), "day")));
}

std::optional<DerailerFinding> lateOrEarlyFinding(std::span<const DayDemandRow> days) {
  const std::int64_t counted = sumOf(days, &DayDemandRow::sessions);
  const std::int64_t late = sumOf(days, &DayDemandRow::lateOrEarlySessions);
  if (counted < kLeastSessions || double(late) / double(counted) < kLeastLateOrEarlyShare) return std::nullopt;
  return DerailerFinding{
      lateDayFatigue,
      fmt("{} of the {} counted sessions of the past 30 days ran after hours: past 7pm or before 7am.", late, counted),
      SeedConfidence::moderate};
}

std::optional<DerailerFinding> retryStormFinding(const HourlyFriction& friction) {
  if (!friction.isReadable()) return std::nullopt;
  return findingAt(double(friction.total()) / friction.countedHours(), kStormsAnHour, promptChurn,
                   fmt("{} retry storms across {} watched hours: the same error retried on consecutive attempts.",
                       friction.total(), friction.countedHours()));
}

std::optional<DerailerFinding> meetingsFinding(const CalendarDayShape& calendar) {
  std::set<Date> days;
  std::int64_t minutes = 0;
  for (const CalendarEventShape& event : calendar.blocks) {
    if (event.start.localDate().weekday() >= kSaturday) continue;
    days.insert(event.start.localDate());
    minutes += inMinutes(event.end - event.start);
  }
  if (!calendar.available || days.size() < kLeastMeetingDays) return std::nullopt;
  const std::int64_t average = minutes / std::ssize(days);
  return findingAt(
      double(average), kMeetingMinutesADay, tooManyMeetings,
      fmt("{} committed minutes on a typical weekday, across {} weekdays with meetings.", average, days.size()));
}

UnobservedDerailers unobservedIn(const DemandExplanationInput& input) {
  UnobservedDerailers unobserved;
  if (!input.friction.isReadable()) {
    unobserved.emplace_back(promptChurn,
                            "Tavi hasn't watched enough of your tool loop yet to tell churn from a busy one.");
  }
  if (!input.calendar.available)
    unobserved.emplace_back(tooManyMeetings, "Your calendar isn't connected. You tell us.");
  unobserved.emplace_back(chatInterruptions, "Chat and Slack aren't visible to Tavi. You tell us.");
  for (const TaviDerailer derailer : {decisionFatigue, unclearPriorities, reactiveWork}) {
    unobserved.emplace_back(derailer, "Not observable from your tools. You tell us.");
  }
  return unobserved;
}

std::vector<DayDemandRow> dayRows(std::span<const HistoricalSession> sessions) {
  std::map<Date, DayDemandRow> rows;
  std::set<std::pair<Date, QString>> projectDays;
  for (const HistoricalSession& session : sessions) {
    const Date day = session.at.localDate();
    DayDemandRow& row = rows[day];
    ++row.sessions;
    row.lateOrEarlySessions += session.reachedEvening() || isEarly(sessionStart(session));
    if (session.projectLabel) row.projectCount += projectDays.emplace(day, *session.projectLabel).second;
  }
  return mapped(rows, [](const auto& entry) { return entry.second; });
}

std::optional<BlockWindow> latestSessionBlock(std::span<const HistoricalSession> sessions, Date today) {
  std::optional<BlockWindow> block;
  for (const HistoricalSession& session : sessions) {
    const auto start = session.plausibleStart();
    if (start && session.at.localDate() == today && (!block || session.at > block->end)) {
      block = {*start, session.at, BlockWindowOrigin::observedSession};
    }
  }
  return block;
}

}  // namespace

DemandExplanationInput buildDemandExplanationInput(const HourlyFriction& friction, const ImportedHistory& history,
                                                   DateTime now, CalendarDayShape calendar,
                                                   std::optional<ProtectionTarget> protectionTarget,
                                                   CalendarDayShape todayCalendar) {
  const Date today = now.localDate();
  const auto month = HistoryIndex::of(history).sessionsBetween(thirtyDayRunEnding(today).start, today);
  const std::span sessions(month.begin(), std::ranges::upper_bound(month, now, {}, &HistoricalSession::at));
  const auto hours = protectionTarget ? defaultWindow(*protectionTarget) : std::nullopt;
  return {.days = dayRows(sessions),
          .friction = friction,
          .calendar = std::move(calendar),
          .protectionTarget = protectionTarget,
          .block = hours ? blockWindowFor(*hours, today) : latestSessionBlock(sessions, today),
          .todayCalendar = std::move(todayCalendar)};
}

DemandExplanations buildDemandExplanations(const DemandExplanationInput& input) {
  DemandExplanations result;
  if (input.block && input.protectionTarget && input.todayCalendar.available) {
    const BlockOverlap overlap = countWithinWindow(*input.block, input.todayCalendar);
    if (overlap.meetingCount > 0) result.blockOverlap = overlap;
  }
  const int sessions = saturateToInt(sumOf(input.days, &DayDemandRow::sessions));
  if (input.days.size() < kLeastDays || sessions < kLeastSessions) return result;

  for (const auto& finding : {projectsFinding(input.days), lateOrEarlyFinding(input.days),
                              retryStormFinding(input.friction), meetingsFinding(input.calendar)}) {
    if (finding) result.findings.push_back(*finding);
  }
  sortBy(result.findings, &DerailerFinding::confidence);
  result.unobserved = unobservedIn(input);
  result.dayCount = int(input.days.size());
  result.sessionTotal = sessions;
  return result;
}

BlockOverlap countWithinWindow(const BlockWindow& block, const CalendarDayShape& day) {
  BlockOverlap overlap{block};
  for (const CalendarEventShape& event : day.blocks) {
    if (event.start >= block.end || event.end <= block.start) continue;
    ++overlap.meetingCount;
    overlap.overlapMinutes += int(inMinutes(std::min(event.end, block.end) - std::max(event.start, block.start)));
  }
  return overlap;
}

}  // namespace tavi
