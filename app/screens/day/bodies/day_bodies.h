#pragma once

#include "app/design/theme.h"
#include "app/metrics/dayfacts/day_facts.h"
#include "app/metrics/metric_day_window.h"
#include "app/model/day_association.h"
#include "app/screens/day/day_detail_panel.h"

namespace tavi {

// The bodies of the day detail panel, one for each view mode, and what they share.

Widget daySummaryBody(const DayDetailPanel& panel, const DayFacts& facts, const Theme& theme);
Widget dayActivityBody(const DayDetailPanel& panel, const DayFacts& facts, const Theme& theme);
Widget dayTokensBody(const DayDetailPanel& panel, const Theme& theme);
// The day's row of the week in flight; `row` is null while there is no history.
Widget dayInFlightBody(const DayDetailPanel& panel, const RecordMetricRow* row, const Theme& theme);

// The repository that the day's first thing was about.
struct FirstThingMatch {
  bool isWorkedOut = false;
  std::optional<DayAssociation> association;
};

Widget dayLogBody(const DayDetailPanel& panel, const DayFacts& facts, const FirstThingMatch& match,
                  Callback onEditMatch, const Theme& theme);
// That of the first session in the repository that has one.
std::optional<QString> firstSessionBranch(const DayFacts& facts, const QString& repository);

Widget metaLabelText(const Theme& theme, const QString& text);
// A body that has only one line to say under its label.
Widget dayNote(const Theme& theme, const QString& label, const QString& line);
Widget stillGatheringTodayNote(const Theme& theme, const QString& label);
Widget moodDot(Color colour);

// The first `shown` rows, then "and 2 more", which opens all of them under `header` in a dialog of `title`, as
// wide as `width`. A day keeps its height in the list, so the rest cannot open in place.
struct RowsWithMore {
  Widget header;
  Widgets rows;
  std::size_t shown = 0;
  QString title;
  double width = 0;

  Widget build(Context& context) const;
};

}  // namespace tavi
