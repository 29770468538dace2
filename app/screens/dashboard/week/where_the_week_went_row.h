#pragma once

#include <QString>

#include "ui/core/widget.h"
#include "ui/paint/color.h"

namespace tavi {

// A project's figures over the week or the month.
struct WhereTheWeekWentEntry {
  QString name;
  int minutes = 0;
  int agentMinutes = 0;
  bool splitRecorded = false;  // Whether the user's time and the agent's were told apart.
  int lateCount = 0;           // Of the counted items, those after 7pm,
  int lateBase = 0;            // and all of them.
};

// "3h 05 · 1h 10 agent · 33% after 7pm". The share after 7pm is worked out from the counts.
QString whereTheWeekWentSummary(const WhereTheWeekWentEntry& entry);

// The project's bar: its length is the minutes times `barScale`, a share of the width that all rows are drawn to. The
// agent working is drawn solid, and where the split was recorded the time the session was held follows it, lighter and
// outlined in `track`.
struct WhereTheWeekWentBar {
  int minutes = 0;
  int agentMinutes = 0;
  bool splitRecorded = false;
  double barScale = 0;
  Color colour;
  Color track;

  Widget build(Context& context) const;
};

// One project: its name, the summary and its bar, which takes the accent while the pointer is over the row.
struct WhereTheWeekWentRow {
  WhereTheWeekWentEntry entry;
  Color colour;
  double barScale = 0;

  static StatePtr createState();
};

}  // namespace tavi
