#include "app/screens/timeline/rows/timeline_row.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/day/day_detail_panel.h"
#include "app/screens/day/day_readings_sheet.h"
#include "app/screens/day/imported_days_note.h"
#include "app/screens/timeline/model/timeline_texts.h"
#include "app/state/check_in_state.h"
#include "app/state/conversation_state.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/readings.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr auto kMarkerKinds = enumTable<MarkerKind>({
    {MarkerKind::planSet, "plan_set", "PLAN SET"},
    {MarkerKind::planChanged, "plan_changed", "PLAN CHANGED"},
    {MarkerKind::move, "move", "MOVE"},
    {MarkerKind::initiative, "initiative", "INITIATIVE"},
    {MarkerKind::initiativeWithdrawn, "initiative_withdrawn", "INITIATIVE WITHDRAWN"},
});

ProjectNamer projectNamer(StateAreas& controller) {
  return [&controller](const QString& label) { return controller.history().workContexts().workContextLabelFor(label); };
}

// A day's card of agent work, which leads to the day's sessions.
Widget agentWorkCard(const TimelineAgentItem& work, Date day, const std::function<void(Date)>& onOpenSessions,
                     StateAreas& controller, const Theme& theme) {
  const Widget card = agentItemRow(work, projectNamer(controller), theme);
  if (!onOpenSessions) return card;
  return card |
         Pressable{.onPressed = [open = onOpenSessions, day] { open(day); },
                   .radius = theme.radius.card,
                   .label = fmt("{}. Open its sessions in Tokens", work.titleLine())} |
         tooltip("Open its sessions in Tokens") | key("agent-work-" + day.key());
}

struct ItemCard {
  StateAreas& controller;
  const Theme& theme;
  const ResumeConversation& onResume;
  const std::function<void(Date)>& onOpenSessions;
  Date day;

  Widget operator()(const TimelineAgentItem& work) const {
    return agentWorkCard(work, day, onOpenSessions, controller, theme);
  }
  Widget operator()(const CheckIn& checkIn) const {
    return checkInRow(CheckInMark::fromCheckIn(checkIn), theme, onResume);
  }
  Widget operator()(const ConversationSummary& log) const {
    return chatRow(log, controller.conversations().conversationTitle(log), theme, onResume);
  }
  Widget operator()(const DemandEvent& milestone) const { return milestoneRow(milestone, theme); }
  Widget operator()(const TimelineProtectedWindowItem& item) const { return protectedWindowRow(item, theme); }
};

std::optional<DayDetail> sessionIntentionDetail(const DayState& days, Date day) {
  const SessionIntention* intention = days.intentionFor(day);
  if (!intention) return std::nullopt;
  DayDetail detail{intention->declaredGoal, intention->declaredAt};
  if (const DayLanding* landing = days.landingFor(day)) detail.landing = *landing;
  return detail;
}

Widget dayPanel(const TimelineDayGroup& group, TimelineViewMode mode, const std::function<void(Date)>& onOpenSessions,
                StateAreas& controller, const Theme& theme) {
  DayDetailPanel panel{.day = group.day,
                       .isToday = group.day == controller.clock().today(),
                       .viewMode = mode,
                       .rebuiltFromImport = group.isImportedOnly(),
                       .dayDetail = sessionIntentionDetail(controller.days(), group.day)};
  for (const CheckIn& checkIn : controller.checkIns().onDay(group.day)) {
    const CheckInMark mark = CheckInMark::fromCheckIn(checkIn);
    panel.readingMarks.push_back({checkIn.at, mark.moodLabel(), Color(mark.colorArgb()), checkIn.hasHour()});
    if (const std::optional<QString> note = nonBlank(checkIn.note))
      panel.checkInNotes.push_back({checkIn.at, *note, checkIn.hasHour()});
  }
  const TimelineAgentItem* work = group.agentWork();
  if (work && mode == TimelineViewMode::summary)
    panel.agentSessionRow = agentWorkCard(*work, group.day, onOpenSessions, controller, theme);
  if (work && mode == TimelineViewMode::tokens)
    panel.tokenSummary = buildModelTokenSummary(work->sessions, projectNamer(controller));
  return std::move(panel) | key(fmt("day-row-{}-{}", group.day.key(), kTimelineViewModes.id(mode)));
}

Widget readingsLink(const TimelineDayGroup& group, Context& context) {
  const Theme& theme = Theme::of(context);
  return TextButton{.label = readingsLabel(group.readings),
                    .icon = Icon::heartRate,
                    .onPressed = [&context, day = group.day] { openDayReadings(context, day); },
                    .color = theme.accent,
                    .compact = true} |
         key("readings-row-" + group.day.key());
}

Widget markerLine(const TimelineMarker& marker, const Theme& theme) {
  const bool isPlan = marker.kind != MarkerKind::move;
  const Border rule{.color = isPlan ? theme.inkTertiary : theme.line, .only = Sides{.top = isPlan ? 1 : 0.5}};
  return Row{.gap = 10}({
             Text{kMarkerKinds.label(marker.kind),
                  theme.monoLabel({isPlan ? theme.inkSecondary : theme.inkTertiary, 10})},
             Text{formatDayMonth(marker.at), theme.monoLabel({.size = theme.type.monoTag})},
             oneLine(marker.label, theme.text.bodySmall.withColor(isPlan ? theme.ink : theme.inkSecondary)) |
                 expanded(),
         }) |
         Box{.border = rule} | key("timeline-marker");
}

// After quiet days the label counts those. In Readings no row names its day, so that is then said at the left.
Widget daySeparator(Date newer, Date day, Date today, TimelineViewMode mode, const Theme& theme) {
  const bool isUnnamed = mode == TimelineViewMode::wellbeing && newer - day > 1;
  return Row{.gap = 12}({
      Row{.gap = 12}({
          when(isUnnamed, oneLine(relativeDayLabel(day, today), theme.text.bodySmall)),
          Divider{} | expanded(),
      }) | expanded(),
      Text{fmt("· {} ·", daySeparatorLabel(newer, day, today)), theme.text.bodySmall},
      Divider{} | expanded(),
  });
}

}  // namespace

Widget TimelineRow::build(Context& context) const {
  using Kind = TimelineEntry::Kind;
  StateAreas& controller = TaviControllerScope::read(context);
  const Theme& theme = Theme::of(context);
  const std::vector<TimelineDayGroup>& groups = layout->data().groups;
  const TimelineDayGroup& group = groups[entry.group];
  switch (entry.kind) {
    case Kind::dayPanel:
      return dayPanel(group, layout->mode(), onOpenSessions, controller, theme) | padding(0, kTimelineGap);
    case Kind::item:
      return std::visit(ItemCard{controller, theme, onResume, onOpenSessions, group.day}, group.items[entry.index]) |
             fullWidth() | aligned(Alignment::top) | padding({.top = kTimelineGap});
    case Kind::readings: return readingsLink(group, context) | aligned(Alignment::left);
    case Kind::emptyDay: return Text{"No check-ins captured on this day."} | aligned(Alignment::left);
    case Kind::importedNote: return ImportedDaysNote{layout->importedNoteCount()};
    case Kind::marker: return markerLine(group.markers[entry.index], theme);
    case Kind::separator:
      return daySeparator(groups[entry.group - 1].day, group.day, controller.clock().today(), layout->mode(), theme);
  }
  return {};
}

}  // namespace tavi
