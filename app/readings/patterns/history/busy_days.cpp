#include "app/readings/patterns/history/busy_days.h"

#include <map>
#include <set>

#include "app/readings/load/demand/demand_score.h"
#include "base/lists.h"
#include "base/wording.h"
#include "base/work_hours.h"

namespace tavi {
namespace {

constexpr int kSaturday = 6;
constexpr int kLeastPromptScale = 10;
constexpr int kLeastWindowScale = 30;
constexpr int kLeastProjectScale = 1;
constexpr double kTiedDemand = 1e-9;
constexpr int kStretchDays = 5;
constexpr int kLeastStretchPoints = 3;
constexpr double kStretchLead = 0.08;

struct DayTally {
  BusyDayPoint point;
  std::set<QString> projects;
  std::optional<DateTime> start;
  std::optional<DateTime> end;

  void add(const SessionDayPiece& piece, const std::optional<QString>& project) {
    point.prompts = saturateToInt(std::int64_t(point.prompts) + piece.prompts);
    point.afterHoursPrompts = saturateToInt(std::int64_t(point.afterHoursPrompts) + piece.afterHoursPrompts);
    point.eveningPrompts = saturateToInt(std::int64_t(point.eveningPrompts) + piece.eveningPrompts);
    point.windowMinutes = std::max(point.windowMinutes, piece.minutes);
    ++point.sessions;
    if (project) projects.insert(*project);
    if (piece.start && (!start || piece.start < start)) start = piece.start;
    end = std::max(end, piece.end);
  }

  BusyDayPoint finish(Date date) {
    point.date = date;
    point.projects = int(projects.size());
    if (start && end) point.windowMinutes = std::max(point.windowMinutes, saturateToInt(inMinutes(*end - *start)));
    return point;
  }
};

void scoreDemand(std::vector<BusyDayPoint>& points) {
  const auto median = [&](auto figure) { return upperMedian(mapped(points, figure)).value_or(0); };
  const DemandScales scales{.promptScale = double(std::max(kLeastPromptScale, median(&BusyDayPoint::prompts))),
                            .windowScale = double(std::max(kLeastWindowScale, median(&BusyDayPoint::windowMinutes))),
                            .projectScale = double(std::max(kLeastProjectScale, median(&BusyDayPoint::projects) - 1))};
  for (BusyDayPoint& point : points) {
    point.demand = dayDemandScore({.prompts = point.prompts,
                                   .projects = point.projects,
                                   .windowMinutes = point.windowMinutes,
                                   .afterHoursPrompts = point.afterHoursPrompts},
                                  scales);
  }
}

// Tied days share the rank of the first of them.
void rankByDemand(std::vector<BusyDayPoint>& points) {
  std::vector<BusyDayPoint*> order;
  for (BusyDayPoint& point : points) order.push_back(&point);
  sortBy(order, &BusyDayPoint::demand);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const bool isTied = i > 0 && order[i]->demand - order[i - 1]->demand < kTiedDemand;
    order[i]->busyRank = order.size() == 1 ? 0.5
                         : isTied          ? order[i - 1]->busyRank
                                           : double(i) / double(order.size() - 1);
  }
}

}  // namespace

std::vector<int> spreadAfterHoursPrompts(std::span<const SessionDay> days, int afterHoursPrompts) {
  const auto isWeekend = [](const SessionDay& day) { return day.day.weekday() >= kSaturday; };
  const std::int64_t weekendPrompts =
      sumOf(days, [&](const SessionDay& day) { return isWeekend(day) ? day.prompts : 0; });
  const bool coversWeekend = afterHoursPrompts >= weekendPrompts;

  std::vector<int> shares(days.size());
  std::vector<std::size_t> rest;
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (coversWeekend && isWeekend(days[i])) {
      shares[i] = days[i].prompts;
    } else {
      rest.push_back(i);
    }
  }
  const std::int64_t restPrompts = sumOf(rest, [&](std::size_t i) { return days[i].prompts; });
  const std::int64_t toShare = std::min(afterHoursPrompts - sumOf(shares), restPrompts);
  if (toShare <= 0) return shares;

  std::int64_t left = toShare;
  for (const std::size_t i : rest) left -= shares[i] = int(toShare * days[i].prompts / restPrompts);
  sortByDescending(rest, [&](std::size_t i) { return toShare * days[i].prompts % restPrompts; });
  for (const std::size_t i : firstN(rest, std::max<std::int64_t>(left, 0))) ++shares[i];
  return shares;
}

std::vector<SessionDayPiece> sessionDayPieces(const HistoricalSession& session) {
  const SessionDayRange entries = session.dayEntries();
  const std::span<const SessionDay> days(entries.begin(), entries.size());
  const int afterHours = session.afterHoursPrompts.value_or(0);
  const DateTime start = sessionStart(session);
  const Date lastDay = session.at.localDate();
  if (days.size() == 1 && days.front().day == lastDay) {
    const int prompts = days.front().prompts;
    // Without a plausible start, the start that the duration implies may lie on an earlier day.
    const bool evening = session.reachedEvening() || (!session.plausibleStart() && start.localDate() < lastDay);
    return {{lastDay, prompts, std::min(afterHours, prompts), evening ? prompts : 0, start, session.at}};
  }

  const std::vector<int> shares = spreadAfterHoursPrompts(days, afterHours);
  std::vector<SessionDayPiece> pieces;
  for (std::size_t i = 0; i < days.size(); ++i) {
    // A day that the session ran on from reached its evening; so did the last, when it ended in one.
    const bool evening = i + 1 < days.size() || days[i].day < lastDay || isEvening(session.at);
    SessionDayPiece& piece =
        pieces.emplace_back(SessionDayPiece{days[i].day, days[i].prompts, shares[i], evening ? days[i].prompts : 0});
    const int active = days[i].activeMinutes.value_or(0);
    if (i == 0 && start.localDate() == piece.day) {
      piece.start = start;
      piece.end = std::min(start + minutes(active), piece.day.plusDays(1).midnight());
    } else if (i + 1 == days.size() && piece.day == lastDay) {
      piece.start = std::max(session.at - minutes(active), piece.day.midnight());
      piece.end = session.at;
    } else {
      piece.minutes = active;
    }
  }
  return pieces;
}

QString BusyDayPoint::tally() const { return formatCount(sessions, "session") + ", " + formatCount(prompts, "prompt"); }

std::vector<BusyDayPoint> fitBusyDayModel(std::span<const HistoricalSession> sessions, std::optional<Date> from) {
  std::map<Date, DayTally> tallies;
  for (const HistoricalSession& session : sessions) {
    for (const SessionDayPiece& piece : sessionDayPieces(session)) {
      if (!from || piece.day >= *from) tallies[piece.day].add(piece, session.projectLabel);
    }
  }
  std::vector<BusyDayPoint> points;
  for (auto& [date, tally] : tallies) points.push_back(tally.finish(date));
  scoreDemand(points);
  rankByDemand(points);
  return points;
}

std::vector<BusyDayPoint> fitBusyDayModelIfLoaded(const ImportedHistory& history) {
  return history.isLoaded() ? fitBusyDayModel(history.sessions()) : std::vector<BusyDayPoint>();
}

std::vector<BusyDayPoint> fitBusyDayModelFromHistory(const ImportedHistory& history, DateTime now) {
  if (!history.isLoaded()) return {};
  const Date from = thirtyDayRunEnding(now.localDate()).start;
  const auto& sessions = history.sessions();
  return fitBusyDayModel(
      {std::ranges::lower_bound(sessions, from.midnight(), {}, &HistoricalSession::at), sessions.end()}, from);
}

const BusyDayPoint* pointOn(std::span<const BusyDayPoint> points, Date day) {
  const auto found = std::ranges::lower_bound(points, day, {}, &BusyDayPoint::date);
  return found != points.end() && found->date == day ? &*found : nullptr;
}

std::optional<HeavyStretch> heaviestStretch(std::span<const BusyDayPoint> points) {
  std::optional<HeavyStretch> best;
  for (auto first = points.begin(); first != points.end(); ++first) {
    const Date end = first->date.plusDays(kStretchDays - 1);
    if (end > points.back().date) break;
    const std::span window(first, std::ranges::upper_bound(points, end, {}, &BusyDayPoint::date));
    const double mean = *meanOf(window, &BusyDayPoint::demand);
    if (window.size() >= kLeastStretchPoints && (!best || mean > best->meanDemand)) {
      best = {{first->date, window.back().date}, int(window.size()), mean};
    }
  }
  return best && best->meanDemand - *meanOf(points, &BusyDayPoint::demand) >= kStretchLead ? best : std::nullopt;
}

}  // namespace tavi
