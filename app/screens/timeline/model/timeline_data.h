#pragma once

#include <array>
#include <variant>

#include "app/model/check_in.h"
#include "app/model/conversation.h"
#include "app/model/demand_reading.h"
#include "app/model/timeline_view_mode.h"
#include "app/readings/load/attention/day_states.h"
#include "app/screens/timeline/model/agent_item.h"
#include "app/state/day_trace.h"
#include "app/state/protected_windows.h"

namespace tavi {

struct TimelineProtectedWindowItem {
  ProtectedWindow window;
  QString label;
};

// A `DemandEvent` is a milestone of the work.
using TimelineItem =
    std::variant<TimelineAgentItem, CheckIn, ConversationSummary, DemandEvent, TimelineProtectedWindowItem>;

enum class MarkerKind { planSet, planChanged, move, initiative, initiativeWithdrawn };

struct TimelineMarker {
  DateTime at;
  MarkerKind kind = MarkerKind::move;
  QString label;
};

struct TimelineDayGroup {
  Date day;
  std::vector<TimelineItem> items;  // Oldest first.
  // Of this day and of the unlisted days before it, newest first.
  std::vector<TimelineMarker> markers;
  QStringList readings;  // The measures that the phone sent.
  int checkInCount = 0;
  TaviDayState state = TaviDayState::empty;

  const TimelineAgentItem* agentWork() const;
  // Nothing but the imported history tells of this day.
  bool isImportedOnly() const;
};

// What the user has chosen to look at.
struct TimelineView {
  TimelineViewMode mode = TimelineViewMode::wellbeing;
  std::optional<Date> focusDay;  // Listed even when it holds nothing.
  std::shared_ptr<const ReadingsByDay> readings;

  bool operator==(const TimelineView&) const = default;
};

// The user's record as a list of days. A snapshot: it stays good whatever changes in the central state.
struct TimelineData {
  std::shared_ptr<const ImportedHistory> history;
  std::vector<TimelineDayGroup> groups;  // Newest first.

  // Of the day or, when that is not listed, of the nearest earlier one; `groups.size()` when there is none.
  std::size_t indexAtOrBefore(Date day) const;
  // Null for a day that is not listed.
  const TimelineDayGroup* groupOf(Date day) const;
};

// Without any record there are no days at all, not even the focus day.
TimelineData gatherTimelineData(StateAreas& controller, const TimelineView& view);
// The areas that `gatherTimelineData` reads, and a revision that changes whenever one of them does.
std::array<const ChangeNotifier*, 8> timelineAreas(StateAreas& controller);
std::uint64_t timelineRevision(StateAreas& controller);

// Leaves out the green runs that follow closely on one that is kept.
std::vector<DemandEvent> milestonesForTimeline(std::span<const DemandEvent> events);

}  // namespace tavi
