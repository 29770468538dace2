#pragma once

#include <span>

#include "app/design/charts/concurrency_lanes.h"
#include "app/import/imported_history.h"
#include "app/metrics/records/model_tokens.h"

namespace tavi {

// Minutes at the keyboard, and minutes in which an agent worked on.
struct PresenceReading {
  int handsOnMinutes = 0;
  int supervisingMinutes = 0;

  double handsOnShare() const;
  // "2h 05 holding · 1h 30 agent working · added, not elapsed"
  QString line() const;
};

// One day of imported agent work. It points into the history that it was built from.
struct TimelineAgentItem {
  Date day;
  std::span<const HistoricalSession> sessions;  // Those that ended on the day, earliest first.
  std::vector<const HistoricalEditDay*> editDays;
  std::optional<PresenceReading> presence;

  DateTime at() const { return sessions.empty() ? day.midnight() : sessions.back().at; }
  QString titleLine() const;
  QString detailLine(const ProjectNamer& nameOf) const;
  // In the order of their labels.
  QStringList storeIds() const;
  QString toolsLabel() const;
  // Cut to the day.
  std::vector<SessionSpan> sessionSpans() const;
};

// One for each day with sessions or edits.
std::vector<TimelineAgentItem> buildAgentItems(const ImportedHistory& history);

}  // namespace tavi
