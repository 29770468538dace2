#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/import/imported_history.h"
#include "app/model/import_beat.h"

// How demanding each imported day was, on the user's own scale.
namespace tavi {

// One session's share of one calendar day.
struct SessionDayPiece {
  Date day;
  int prompts = 0;
  int afterHoursPrompts = 0;
  int eveningPrompts = 0;  // Those of a piece that ran past 7 pm; the history keeps no hour for a prompt.
  std::optional<DateTime> start;
  std::optional<DateTime> end;
  int minutes = 0;  // Active minutes, given only when the start is unknown.
};

std::vector<SessionDayPiece> sessionDayPieces(const HistoricalSession& session);

// A session's after-hours prompts by day: weekends take theirs whole when there are enough, and the rest is shared out
// in proportion to the days' prompts.
std::vector<int> spreadAfterHoursPrompts(std::span<const SessionDay> days, int afterHoursPrompts);

struct BusyDayPoint {
  Date date;
  int prompts = 0;
  int sessions = 0;
  int projects = 0;
  int windowMinutes = 0;  // From the day's first start to its last end.
  int afterHoursPrompts = 0;
  int eveningPrompts = 0;
  double demand = 0;    // 0..1, saturating at scales taken from the medians of the fitted days.
  double busyRank = 0;  // 0..1, the day's place among them by demand.

  // "4 sessions, 212 prompts"
  QString tally() const;

  bool operator==(const BusyDayPoint&) const = default;
};

// One point for each day, from `from` on, that holds a piece of a session. By date, as all that take points expect.
std::vector<BusyDayPoint> fitBusyDayModel(std::span<const HistoricalSession> sessions, std::optional<Date> from = {});

// Over the whole history; empty unless it is loaded.
std::vector<BusyDayPoint> fitBusyDayModelIfLoaded(const ImportedHistory& history);

// The same over today and the 29 days before it.
std::vector<BusyDayPoint> fitBusyDayModelFromHistory(const ImportedHistory& history, DateTime now);

// Null when the day has no point.
const BusyDayPoint* pointOn(std::span<const BusyDayPoint> points, Date day);

struct HeavyStretch {
  DayRun days;
  int dayCount = 0;  // Those of its days that have a point.
  double meanDemand = 0;
};

// The five days that were heaviest on average, when they stand clear of the rest.
std::optional<HeavyStretch> heaviestStretch(std::span<const BusyDayPoint> points);

}  // namespace tavi
