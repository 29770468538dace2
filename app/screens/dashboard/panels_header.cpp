#include "app/screens/dashboard/panels_header.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kTitleWidth = 560;
constexpr Duration kTitleFade = 220ms;
constexpr double kPendingDot = 5;
constexpr double kSegmentRadius = Theme::radius.control;

// One button of a segmented group.
Widget segment(Context& context, Widget label, bool selected, Callback onPressed, const QString& name) {
  const Theme& theme = Theme::of(context);
  return label | padding(12, 6) |
         Box{.color = selected ? theme.accentSoft : Color(),
             .radius = kSegmentRadius - 2,
             .alignment = Alignment::center} |
         Pressable{.onPressed = std::move(onPressed),
                   .radius = kSegmentRadius - 2,
                   .label = name,
                   .role = Role::radio,
                   .checked = selected};
}

Widget segmentGroup(Context& context, Widgets segments) {
  const Theme& theme = Theme::of(context);
  return Row{.gap = 2, .shrink = true}(std::move(segments)) | padding(2) |
         Box{.radius = kSegmentRadius, .border = Border{theme.line}};
}

}  // namespace

QString dashboardShareCaption(Date through, DashboardRange range) {
  return QString::fromUtf8(kDashboardRanges[range].label).toUpper() + " · THROUGH " + formatDayMonth(through);
}

std::optional<QString> checkInProgressNote(int checkIns) {
  if (checkIns >= kCheckInsBeforePatterns) return std::nullopt;
  return fmt("Check-in {} of {}. Patterns start reading at {}.", checkIns, kCheckInsBeforePatterns,
             kCheckInsBeforePatterns);
}

Widget RangeSegmentLabel::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TextStyle style{.size = theme.type.compactBody, .weight = 500, .color = theme.ink};
  if (!pending) return oneLine(label, style);
  return Row{.gap = 5, .shrink = true}(
             {oneLine(label, style),
              Box{.width = kPendingDot, .height = kPendingDot, .color = theme.accent, .radius = kPendingDot / 2} |
                  key("pending-" + label)}) |
         announcedAs(label + ", something waiting");
}

Widget DashboardPanelsHeader::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets ranges;
  for (const auto& row : kDashboardRanges) {
    const bool selected = !mcpMode && row.value == range;
    const bool dot = (mcpMode || !selected) && pendingRanges.contains(row.value);
    const QString label = QString::fromUtf8(row.label);
    ranges.push_back(segment(
                         context, RangeSegmentLabel{label, dot}, selected,
                         [onSelectRange = onSelectRange, value = row.value] {
                           if (onSelectRange) onSelectRange(value);
                         },
                         dot ? label + ", something waiting" : label) |
                     key(fmt("range-{}", row.id)));
  }
  const Widget mcp = segment(context,
                             Row{.gap = 6, .shrink = true}(
                                 {Glyph{Icon::agent, 15, theme.ink},
                                  oneLine("MCP", {.size = theme.type.compactBody, .weight = 500, .color = theme.ink})}),
                             mcpMode, onOpenMcp, "MCP, build your own view") |
                     key("mcp-tab");

  const Widget switches =
      Wrap{.gap = 8, .runGap = 8}({segmentGroup(context, std::move(ranges)), segmentGroup(context, {mcp})});
  const Widget caption = Text{dashboardShareCaption(through, range), theme.monoLabel()};
  if (mcpMode) return Column{}({caption, Gap{10}, switches, Gap{4}});

  const TextStyle titleStyle =
      theme.display(theme.type.paneTitle).with({.weight = 500, .height = 1.25, .color = theme.ink});
  const Widget title = CrossFade{.id = headline.title,
                                 .duration = kTitleFade,
                                 .alignment = Alignment::left,
                                 .child = Heading{headline.title, titleStyle} | key(headline.title)} |
                       clipped() | maxWidth(kTitleWidth);
  const Widget actions = Wrap{.gap = 8, .runGap = 8}({
      when(headerNudge, TextButton{.label = "Check in", .onPressed = onCheckIn} | key("dashboard-check-in")),
      when(actionLabel && bool(onAction), [&] { return TextButton{.label = *actionLabel, .onPressed = onAction}; }),
      TextButton{.label = "Tour", .icon = Icon::compass, .onPressed = onTour, .iconSize = 18} | key("dashboard-tour"),
      when(bool(onShare),
           TextButton{.label = "Share", .icon = Icon::share, .onPressed = onShare} | key("dashboard-share")),
  });
  return Column{}({
      caption,
      Gap{10},
      switches,
      Gap{16},
      title,
      Gap{8},
      Text{headline.body, {.size = theme.type.cardBody, .color = theme.inkSecondary}} | maxWidth(kTitleWidth),
      when(progressNote,
           [&](const QString& note) {
             return Text{note, {.size = theme.type.caption, .color = theme.inkSecondary}} | padding({.top = 4});
           }),
      Gap{4},
      actions,
  });
}

}  // namespace tavi
