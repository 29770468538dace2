#include "app/readings/patterns/history/import_beats.h"

#include <cmath>
#include <map>

#include "app/metrics/history_index.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using Points = std::span<const BusyDayPoint>;

constexpr std::size_t kMostBeats = 6;
constexpr int kBeatsWantedInWindow = 4;
constexpr double kLeastStep = 0.15;  // Of the rise from the lightest beat to the heaviest.
constexpr std::size_t kLeastWorkingDays = 3;
constexpr std::size_t kLeastDaysForTypical = 5;
constexpr double kLeastRankSpread = 0.2;

bool isEra(const ImportBeat& beat) { return beat.kind == ImportBeatKind::eraBoundary; }

ImportBeat dayBeat(ImportBeatKind kind, const BusyDayPoint& point, const char* remark) {
  return {
      .kind = kind, .day = point.date, .sentence = fmt("{}: {}{}.", formatDayMonth(point.date), remark, point.tally())};
}

std::optional<ImportBeat> runBeat(ImportBeatKind kind, const std::set<Date>& days, const char* remark) {
  const auto run = longestDayRun(days);
  if (!run || run->dayCount() < 2) return std::nullopt;
  return ImportBeat{.kind = kind,
                    .run = run,
                    .sentence = fmt("{} days in a row{}, {}.", groupThousands(run->dayCount()), remark,
                                    formatDayRange(run->start, run->end, {.eachMonth = true}))};
}

std::optional<ImportBeat> eraBoundary(const ImportedHistory& history) {
  const auto edge = history.oldestWindowEdge();
  if (!edge) return std::nullopt;
  const QString store = history.storeWithOldestEdge(*edge).value_or(QString());
  return ImportBeat{.kind = ImportBeatKind::eraBoundary,
                    .day = edge->localDate(),
                    .sentence = fmt("Your record starts here, {}{} onward.", store.isEmpty() ? store : store + ", ",
                                    formatDayMonth(*edge))};
}

std::optional<ImportBeat> longestStreak(Points points) {
  std::set<Date> days;
  for (const BusyDayPoint& point : points) days.insert(point.date);
  return runBeat(ImportBeatKind::longestActiveStreak, days, "");
}

std::optional<ImportBeat> peakWeek(Points points) {
  struct Week {
    int days = 0;
    std::int64_t prompts = 0;
  };
  std::map<Date, Week> weeks;
  for (const BusyDayPoint& point : points) {
    Week& week = weeks[point.date.weekStart()];
    ++week.days;
    week.prompts += point.prompts;
  }
  const auto* peak = maxBy(weeks, [](const auto& entry) { return entry.second.prompts; });
  if (!peak) return std::nullopt;
  const auto& [monday, week] = *peak;
  return ImportBeat{.kind = ImportBeatKind::peakWeek,
                    .run = DayRun{monday, monday.plusDays(6)},
                    .sentence = fmt("Week of {}: {} active, {}.", formatDayMonth(monday), formatCount(week.days, "day"),
                                    formatCount(week.prompts, "prompt"))};
}

std::optional<ImportBeat> heaviestDay(Points points) {
  if (points.empty()) return std::nullopt;
  return dayBeat(ImportBeatKind::heaviestDay, *maxBy(points, &BusyDayPoint::prompts), "");
}

std::optional<ImportBeat> afterHoursRun(std::span<const HistoricalSession> sessions) {
  std::set<Date> days;
  for (const HistoricalSession& session : sessions) {
    if (session.afterHoursPrompts > 0) days.insert(session.at.localDate());
  }
  return runBeat(ImportBeatKind::afterHoursRun, days, " with an after-hours session");
}

std::optional<ImportBeat> quietestDay(Points points) {
  const auto working = filtered(points, [](const BusyDayPoint& point) { return point.prompts > 0; });
  if (working.size() < kLeastWorkingDays) return std::nullopt;
  const BusyDayPoint& quietest = *minBy(working, &BusyDayPoint::prompts);
  if (maxBy(working, &BusyDayPoint::prompts)->prompts / 2 < quietest.prompts) return std::nullopt;
  return dayBeat(ImportBeatKind::quietestDay, quietest, "your lightest working day. ");
}

std::optional<ImportBeat> typicalDay(Points points) {
  if (points.size() < kLeastDaysForTypical) return std::nullopt;
  const double low = minBy(points, &BusyDayPoint::busyRank)->busyRank;
  const double high = maxBy(points, &BusyDayPoint::busyRank)->busyRank;
  if (high - low < kLeastRankSpread) return std::nullopt;
  const auto* typical = minBy(points, [&](const BusyDayPoint& point) {
    return std::pair(std::abs(point.busyRank - (low + high) / 2), point.busyRank);
  });
  return dayBeat(ImportBeatKind::typicalDay, *typical, "an ordinary day for you. ");
}

// A beat about one day keeps it or is dropped; a run that finds its first day taken moves on to a free active one.
std::vector<ImportBeat> onDistinctDays(std::vector<ImportBeat> beats, Points points) {
  sortBy(beats, [](const ImportBeat& beat) { return std::pair(beat.run.has_value(), beat.anchorDate()); });
  std::set<Date> used;
  std::vector<ImportBeat> kept;
  for (ImportBeat& beat : beats) {
    if (beat.run && used.contains(beat.anchorDate())) {
      const auto* free = firstWhere(points, [&](const BusyDayPoint& point) {
        return beat.run->contains(point.date) && !used.contains(point.date);
      });
      if (free) beat.anchor = free->date;
    }
    if (used.insert(beat.anchorDate()).second) kept.push_back(std::move(beat));
  }
  sortBy(kept, &ImportBeat::anchorDate);
  return kept;
}

// From the lightest and the heaviest beat, keeps adding the one least like those chosen.
std::vector<ImportBeat> selectArc(std::vector<ImportBeat> beats, Points points, std::optional<DayRun> window) {
  const auto prompts = [&](const ImportBeat& beat) {
    const BusyDayPoint* point = pointOn(points, beat.anchorDate());
    return point ? double(point->prompts) : 0;
  };
  std::vector<ImportBeat> arc = filtered(beats, isEra);
  std::vector<ImportBeat> rest = filtered(beats, std::not_fn(isEra));
  sortBy(rest, prompts);
  const double rise = rest.size() > 2 ? prompts(rest.back()) - prompts(rest.front()) : 0;
  if (rise <= 0) return beats;

  std::vector<ImportBeat> chosen{rest.front(), rest.back()};
  rest = {rest.begin() + 1, rest.end() - 1};
  const auto distance = [&](const ImportBeat& beat) {
    return std::ranges::min(
        mapped(chosen, [&](const ImportBeat& other) { return std::abs(prompts(beat) - prompts(other)); }));
  };
  const auto inWindow = [&](const ImportBeat& beat) { return window && window->contains(beat.anchorDate()); };
  while (chosen.size() + arc.size() < kMostBeats && !rest.empty()) {
    const double widest = distance(*maxBy(rest, distance));
    const bool lacking = window && countWhere(chosen, inWindow) < kBeatsWantedInWindow;
    if (widest <= 0 || (!lacking && widest / rise < kLeastStep)) break;
    const ImportBeat next =
        *maxBy(rest, [&](const ImportBeat& beat) { return std::pair(lacking && inWindow(beat), distance(beat)); });
    std::erase(rest, next);
    chosen.push_back(next);
  }
  arc.insert(arc.end(), chosen.begin(), chosen.end());
  sortBy(arc, &ImportBeat::anchorDate);
  return arc;
}

std::vector<ImportBeat> beatsOf(const ImportedHistory& history, std::span<const HistoricalSession> sessions,
                                Points points, std::optional<DayRun> window) {
  if (!history.isSubstantial()) return {};
  std::vector<ImportBeat> beats;
  for (const auto& beat : {eraBoundary(history), longestStreak(points), peakWeek(points), heaviestDay(points),
                           afterHoursRun(sessions), quietestDay(points), typicalDay(points)}) {
    if (beat) beats.push_back(*beat);
  }
  return selectArc(onDistinctDays(std::move(beats), points), points, window);
}

}  // namespace

std::vector<ImportBeat> buildImportBeats(const ImportedHistory& history, std::optional<DayRun> window) {
  const auto inside = window ? HistoryIndex::of(history).sessionsBetween(window->start, window->end)
                             : std::span<const HistoricalSession>();
  if (inside.empty()) return beatsOf(history, history.sessions(), fitBusyDayModel(history.sessions()), window);
  return beatsOf(history, inside, fitBusyDayModel(inside, window->start), window);
}

std::vector<ImportBeat> buildImportBeats(const ImportedHistory& history, Points points) {
  return beatsOf(history, history.sessions(), points, std::nullopt);
}

std::vector<ImportBeat> recentImportBeats(const ImportedHistory& history, Date today) {
  return filtered(buildImportBeats(history, thirtyDayRunEnding(today)), std::not_fn(isEra));
}

std::optional<DayRun> longestDayRun(const std::set<Date>& days) {
  std::optional<DayRun> longest;
  std::optional<DayRun> current;
  for (const Date day : days) {
    current = DayRun{current && day - current->end == 1 ? current->start : day, day};
    if (!longest || current->dayCount() > longest->dayCount()) longest = current;
  }
  return longest;
}

}  // namespace tavi
