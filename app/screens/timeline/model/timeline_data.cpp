#include "app/screens/timeline/model/timeline_data.h"

#include "app/state/calendar_state.h"
#include "app/state/check_in_state.h"
#include "app/state/conversation_state.h"
#include "app/state/history_state.h"
#include "app/state/plan_state.h"
#include "app/state/profile_state.h"
#include "app/state/state_areas.h"
#include "app/state/telemetry_state.h"
#include "app/studies/initiatives.h"
#include "base/clock.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr Duration kLeastTimeBetweenGreenRuns = 45min;

using GroupsByDay = std::map<Date, TimelineDayGroup, std::greater<>>;

struct TimeOfItem {
  DateTime operator()(const TimelineAgentItem& work) const { return work.at(); }
  DateTime operator()(const CheckIn& checkIn) const { return checkIn.at; }
  DateTime operator()(const ConversationSummary& log) const { return log.startedAt; }
  DateTime operator()(const DemandEvent& milestone) const { return milestone.at; }
  DateTime operator()(const TimelineProtectedWindowItem& item) const { return item.window.start; }
};

DateTime timeOf(const TimelineItem& item) { return std::visit(TimeOfItem(), item); }

// Keeps the day's items in order; of two at one time the one filed first stays first.
void file(GroupsByDay& groups, TimelineItem item) {
  const DateTime at = timeOf(item);
  std::vector<TimelineItem>& items = groups[at.localDate()].items;
  items.insert(std::ranges::upper_bound(items, at, {}, timeOf), std::move(item));
}

void fileProtectedWindows(GroupsByDay& groups, StateAreas& controller) {
  const std::optional<ProtectionTarget> target = controller.profile().protectionTarget();
  if (!target) return;
  std::set<Date> days;
  for (const auto& [day, group] : groups) days.insert(day);
  for (const auto& [day, window] : protectedWindowsForDays(controller, days)) {
    file(groups, TimelineProtectedWindowItem{window, kProtectionTargets.label(*target)});
  }
}

void readDayStates(TimelineData& data, const CheckInState& checkIns) {
  if (data.groups.empty()) return;
  const auto states = classifyDayStates(checkIns.earliestFirst(), data.groups.back().day, data.groups.front().day);
  for (TimelineDayGroup& group : data.groups) {
    group.checkInCount = int(checkIns.onDay(group.day).size());
    group.state = states.at(group.day);
  }
}

std::vector<TimelineMarker> markersNewestFirst(const PlanState& plans, const InitiativesModel& initiatives) {
  std::vector<TimelineMarker> markers;
  for (const PlanRecord& plan : plans.plans()) {
    if (!plan.wasInForce()) continue;
    markers.push_back(
        {plan.effectiveDate, markers.empty() ? MarkerKind::planSet : MarkerKind::planChanged, plan.planText});
  }
  for (const AcceptedMove& move : plans.committedMoves()) markers.push_back({move.at, MarkerKind::move, move.title});
  for (const InitiativeTimelineMark& mark : initiativeTimelineMarks(initiatives.initiatives())) {
    const bool withdrawn = mark.label == "INITIATIVE WITHDRAWN";
    markers.push_back({mark.at, withdrawn ? MarkerKind::initiativeWithdrawn : MarkerKind::initiative, mark.title});
  }
  sortByDescending(markers, &TimelineMarker::at);
  return markers;
}

// Each follows the oldest listed day that is not before its own; one later than all listed days has no place. A plan
// set today goes without one: the plan line over today already says it, whenever today's rows can be seen.
void attachMarkers(TimelineData& data, const PlanState& plans, const InitiativesModel& initiatives, Date today) {
  for (TimelineMarker& marker : markersNewestFirst(plans, initiatives)) {
    const bool isPlan = marker.kind == MarkerKind::planSet || marker.kind == MarkerKind::planChanged;
    if (isPlan && marker.at.localDate() == today) continue;
    const std::size_t firstEarlier = data.indexAtOrBefore(marker.at.localDate().plusDays(-1));
    if (firstEarlier > 0) data.groups[firstEarlier - 1].markers.push_back(std::move(marker));
  }
}

}  // namespace

const TimelineAgentItem* TimelineDayGroup::agentWork() const {
  for (const TimelineItem& item : items) {
    if (const auto* work = std::get_if<TimelineAgentItem>(&item)) return work;
  }
  return nullptr;
}

bool TimelineDayGroup::isImportedOnly() const {
  const auto needsNoRecording = [](const TimelineItem& item) {
    return std::holds_alternative<TimelineAgentItem>(item) || std::holds_alternative<TimelineProtectedWindowItem>(item);
  };
  return std::ranges::all_of(items, needsNoRecording) && agentWork();
}

std::size_t TimelineData::indexAtOrBefore(Date day) const {
  return std::ranges::lower_bound(groups, day, std::greater(), &TimelineDayGroup::day) - groups.begin();
}

const TimelineDayGroup* TimelineData::groupOf(Date day) const {
  const std::size_t index = indexAtOrBefore(day);
  return index < groups.size() && groups[index].day == day ? &groups[index] : nullptr;
}

TimelineData gatherTimelineData(StateAreas& controller, const TimelineView& view) {
  TimelineData data{.history = controller.history().shared()};
  const CheckInState& checkIns = controller.checkIns();
  const std::vector<TimelineAgentItem> agentWork = buildAgentItems(*data.history);
  const bool showsReadings = view.mode == TimelineViewMode::wellbeing;

  GroupsByDay groups;
  if (!showsReadings) {
    for (const TimelineAgentItem& work : agentWork) file(groups, work);
  }
  for (const CheckIn& checkIn : checkIns.earliestFirst()) file(groups, checkIn);
  const std::vector<ConversationSummary>& conversations = controller.conversations().conversationLogsByTime();
  for (const ConversationSummary& log : conversations) {
    if (!log.checkInId) file(groups, log);
  }
  for (const DemandEvent& milestone : milestonesForTimeline(controller.telemetry().toolEvents()))
    file(groups, milestone);
  if (groups.empty() && agentWork.empty() && conversations.empty()) return data;

  fileProtectedWindows(groups, controller);
  if (view.focusDay) groups.try_emplace(*view.focusDay);
  if (showsReadings && view.readings) {
    for (const auto& [day, measures] : *view.readings) groups[day].readings = measures;
  }
  for (auto& [day, group] : groups) data.groups.emplace_back(std::move(group)).day = day;
  readDayStates(data, checkIns);
  attachMarkers(data, controller.plans(), controller.initiatives(), controller.clock().today());
  return data;
}

std::array<const ChangeNotifier*, 8> timelineAreas(StateAreas& controller) {
  return {&controller.checkIns(), &controller.conversations(), &controller.history(), &controller.telemetry(),
          &controller.profile(),  &controller.calendar(),      &controller.plans(),   &controller.initiatives()};
}

std::uint64_t timelineRevision(StateAreas& controller) {
  std::uint64_t sum = 0;
  for (const ChangeNotifier* area : timelineAreas(controller)) sum += area->revision();
  return sum;
}

std::vector<DemandEvent> milestonesForTimeline(std::span<const DemandEvent> events) {
  std::optional<DateTime> lastGreenRun;
  return filtered(events, [&](const DemandEvent& event) {
    if (event.kind != "verification_pass") return true;
    if (lastGreenRun && event.at - *lastGreenRun < kLeastTimeBetweenGreenRuns) return false;
    lastGreenRun = event.at;
    return true;
  });
}

}  // namespace tavi
