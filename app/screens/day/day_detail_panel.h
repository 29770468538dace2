#pragma once

#include <optional>
#include <vector>

#include "app/metrics/records/model_tokens.h"
#include "app/model/day_records.h"
#include "app/model/timeline_view_mode.h"
#include "ui/core/widget.h"
#include "ui/paint/color.h"

namespace tavi {

// A day's first thing, and how it landed.
struct DayDetail {
  QString firstThing;
  DateTime declaredAt;
  std::optional<DayLanding> landing;
};

// A check-in recorded later for a past day has no hour: it is listed apart from the day's times, never at one.
struct CheckInNote {
  DateTime at;
  QString note;  // Trimmed, and not empty.
  bool hasHour = true;
};

struct CheckInMood {
  DateTime at;
  QString label;
  Color colour;
  bool hasHour = true;
};

// The day's readings in the order of their hours, and those without one after them.
inline auto readingOrder(const CheckInMood& mark) { return std::pair(!mark.hasHour, mark.at); }

// The block under a day's row of the Timeline: what the day held, read one way for each view mode. It is exactly
// `dayDetailHeight` high. The day's facts and its lanes come from the controller, and are asked for only when the mode
// shows them and again only for another day or another history.
struct DayDetailPanel {
  Date day;
  bool isToday = false;
  TimelineViewMode viewMode = TimelineViewMode::summary;
  bool rebuiltFromImport = false;
  std::optional<DayDetail> dayDetail;
  std::vector<CheckInNote> checkInNotes;
  std::vector<CheckInMood> readingMarks;
  Widget agentSessionRow;                         // Summary mode only.
  std::optional<ModelTokenSummary> tokenSummary;  // Tokens mode only.

  static StatePtr createState();
};

double dayDetailHeight(TimelineViewMode mode, bool hasAgentSessionRow, bool hasTokenSummary);

}  // namespace tavi
