#include "app/screens/timeline/rows/item_cards.h"

#include "app/design/design.h"
#include "app/screens/timeline/model/timeline_layout.h"
#include "app/screens/timeline/model/timeline_texts.h"
#include "base/mood_color.h"

namespace tavi {
namespace {

constexpr Color kDarkCardFill = Color::rgb(0x0A0510);
constexpr double kRadius = Theme::radius.card;
constexpr double kRailWidth = 8;
constexpr double kRailRadius = Theme::radius.thinBar;
constexpr double kRailGap = 10;
constexpr double kTimeWidth = 44;

// `depth` is how far the card sinks below the dark canvas; on the light one all cards are plain surfaces.
Box card(const Theme& theme, double depth, Color edge) {
  return {.height = kTimelineCardHeight,
          .color = theme.isDark() ? kDarkCardFill.withAlpha(depth) : theme.surface,
          .radius = kRadius,
          .border = Border{edge, theme.isDark() ? 0.5 : 1}};
}

Widget solidRail(Color color) { return Box{.width = kRailWidth, .color = color, .radius = kRailRadius}; }

Widget splitRail(Color color) {
  const Widget half = solidRail(color) | expanded();
  return Column{.gap = kRailGap}({half, half});
}

Widget dashedRail(Color color) {
  return CustomPaint{.width = kRailWidth, .painter = [=](Canvas& canvas, QSizeF size) {
                       canvas.drawLine({size.width() / 2, 0}, {size.width() / 2, size.height()},
                                       {.color = color, .strokeWidth = 2, .dash = {3, 3}});
                     }};
}

Widget holdingBar(double share, const Theme& theme) {
  constexpr double kWidth = 56;
  return Box{.width = kWidth * share, .color = theme.ink.withAlpha(0.55), .radius = kFullyRound} |
         Box{.width = kWidth,
             .height = 3,
             .color = theme.ink.withAlpha(0.14),
             .radius = kFullyRound,
             .alignment = Alignment::left};
}

Widget holdingLine(const std::optional<PresenceReading>& presence, const Theme& theme) {
  return Row{.gap = 8}({
             when(presence, [&](const PresenceReading& reading) { return holdingBar(reading.handsOnShare(), theme); }),
             oneLine(presence ? presence->line() : "presence not recorded", theme.mono({.size = theme.type.monoTick})) |
                 expanded(),
         }) |
         height(15);
}

Widget resumeLink(const std::optional<QString>& conversationId, const ResumeConversation& onResume) {
  if (!conversationId || !onResume) return {};
  return TextButton{.label = "Resume conversation",
                    .icon = Icon::quill,
                    .onPressed = [onResume, id = *conversationId] { onResume(id); },
                    .compact = true};
}

// What the cards of single events share: a rail, two lines, and the time over a word. An event without an hour of its
// own shows none.
struct EventLine {
  Widget rail;
  QString title;
  double titleOpacity = 1;
  QString subtitle;
  Widget action;
  std::optional<DateTime> at;
  QString caption;

  Widget build(Context& context) const {
    const Theme& theme = Theme::of(context);
    const TextStyle& small = theme.text.bodySmall;
    return Row{.gap = 14}({
               rail,
               Column{.gap = 2}({
                   oneLine(collapseWhitespace(title), theme.text.titleMedium.withColor(theme.ink.faded(titleOpacity))),
                   oneLine(subtitle, small.withColor(theme.ink.withAlpha(0.7))),
               }) | expanded(),
               action,
               Column{.cross = Cross::end}({
                   oneLine(at ? formatHourMinute(*at) : QString(), small),
                   oneLine(caption, small),
               }) | width(kTimeWidth),
           }) |
           padding(16, 10);
  }
};

// Sits in the card where the check-in lies on the mood map.
Box moodGlow(MoodPoint point, Color color) {
  const Alignment place{2.0 * point.x / kMoodGridLast - 1, 2.0 * point.y / kMoodGridLast - 1};
  return {.gradient = Gradient{.from = place,
                               .radius = 1.2,
                               .colors = {color.withAlpha(0.35), color.withAlpha(0.08), color.withAlpha(0)}},
          .radius = kRadius};
}

}  // namespace

Widget checkInRow(const CheckInMark& mark, const Theme& theme, const ResumeConversation& onResume) {
  const Color color(mark.colorArgb());
  return EventLine{.rail = mark.retrospective ? splitRail(color) : solidRail(color),
                   .title = mark.title,
                   .subtitle = mark.subtitle(),
                   .action = resumeLink(mark.conversationId, onResume),
                   .at = mark.retrospective ? std::nullopt : std::optional(mark.start),
                   .caption = fmt("rated {}", mark.rating)} |
         moodGlow(mark.point, color) | card(theme, 0.4, color.withAlpha(0.25));
}

Widget chatRow(const ConversationSummary& log, const QString& title, const Theme& theme,
               const ResumeConversation& onResume) {
  return EventLine{.rail = solidRail(theme.inkSecondary.withAlpha(0.55)),
                   .title = title,
                   .subtitle = "chat · " + formatCount(log.turnCount, "turn"),
                   .action = resumeLink(log.conversationId, onResume),
                   .at = log.startedAt,
                   .caption = "chat"} |
         card(theme, 0.4, theme.inkSecondary.withAlpha(0.25));
}

Widget milestoneRow(const DemandEvent& event, const Theme& theme) {
  return EventLine{.rail = solidRail(theme.inkSecondary.withAlpha(0.35)),
                   .title = milestoneLabel(event),
                   .titleOpacity = 0.85,
                   .subtitle = milestoneSubtitle(event),
                   .at = event.at,
                   .caption = "work"} |
         card(theme, 0.3, theme.inkSecondary.withAlpha(0.18));
}

Widget protectedWindowRow(const TimelineProtectedWindowItem& item, const Theme& theme) {
  const QString heading =
      fmt("{}  {} to {}", item.label.toUpper(), formatHourMinute(item.window.start), formatHourMinute(item.window.end));
  return Column{.gap = 4}({
             oneLine(heading, theme.monoLabel({.size = theme.type.monoTag})),
             each(protectedWindowLines(item.window),
                  [&](const QString& line) { return oneLine(line, theme.text.bodySmall); }),
         }) |
         Box{.height = kTimelineCardHeight,
             .radius = kRadius,
             .border = Border{theme.line, 0.5},
             .padding = {16, 10},
             .alignment = Alignment::left} |
         key("timeline-protected-window");
}

Widget agentItemRow(const TimelineAgentItem& item, const ProjectNamer& nameOf, const Theme& theme) {
  const bool hasSessions = !item.sessions.empty();
  const Widgets marks = each(item.storeIds(), [](const QString& id) { return AgentMark{.agentId = id, .size = 15}; });
  return Row{.gap = 14}({
             dashedRail(theme.inkSecondary.withAlpha(0.42)),
             when(hasSessions, ConcurrencyLanes{item.sessionSpans()}),
             Column{}({
                 oneLine(item.titleLine(), theme.text.titleMedium.withColor(theme.ink.faded(0.78))),
                 Gap{2},
                 oneLine(item.detailLine(nameOf), theme.mono({.size = theme.type.monoDetail})),
                 holdingLine(item.presence, theme),
             }) | expanded(),
             Column{.gap = 6, .cross = Cross::end}({
                 Text{hasSessions ? "last ended " + formatHourMinute(item.at()) : "—", theme.text.bodySmall},
                 Row{.gap = 6, .shrink = true, .children = marks} | announcedAs(item.toolsLabel()),
             }),
         }) |
         padding(8, 10, 16, 10) | card(theme, 0.2, theme.inkSecondary.withAlpha(0.14));
}

}  // namespace tavi
