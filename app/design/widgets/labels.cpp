#include "app/design/widgets/labels.h"

#include "app/design/theme.h"
#include "app/design/widgets/empty_state.h"
#include "base/text.h"
#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {

Widget Eyebrow::build(Context& context) const { return Text{text, Theme::of(context).monoLabel({color, size})}; }

Widget PaneHeading::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget words = Column{.gap = 2}({
      Heading{title, theme.text.titleLarge.withWeight(600)},
      when(!subtitle.isEmpty(), Text{subtitle, {.size = 13}}),
  });
  return Row{.gap = 16}({words | expanded(), trailing});
}

Widget consentSectionLabel(const QString& text) { return Eyebrow{text.toUpper()} | padding({.bottom = 8}); }

Widget MoreLink::build(Context& context) const {
  return Row{}({
      TextButton{.label = fmt("{} more", count), .onPressed = onTap, .color = Theme::of(context).inkSecondary},
  });
}

Widget TitledBulletList::build(Context& context) const {
  if (lines.isEmpty()) return {};
  const Theme& theme = Theme::of(context);
  return Column{}({
      Text{title, theme.text.titleSmall.withColor(theme.inkSecondary)} | padding({.bottom = 6}),
      each(lines, [](const QString& line) { return Text{"· " + line} | padding({.bottom = 4}); }),
  });
}

Widget panelReactionButton(Icon icon, const QString& label, Callback onTap) {
  return IconButton{.icon = icon, .tooltip = label, .onPressed = std::move(onTap), .size = 14, .padding = 5};
}

Widget unattributedDaysLine(const QString& lead, const QString& detail) {
  return Row{.gap = 4, .shrink = true}({
             Text{lead + " · " + detail, {.size = 12.5, .height = 1.4}} | flexible(),
             EmptyStateExplainer{"The work record carries which project each day was in only where a collector was "
                                 "watching at the time. These days carry none."},
         }) |
         padding({.left = 12, .bottom = 3});
}

Widget FigureLabelRow::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Row{.gap = 8, .cross = Cross::baseline, .shrink = true}({
      Text{figure, {.size = 14, .weight = 600, .color = theme.ink}},
      Text{label, theme.monoLabel()} | flexible(),
  });
}

Widget ReadingIndicator::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Looping{.period = 1400ms, .builder = [&theme, child = child](double t) {
                   const double shift = 2 * (4 * t - 2);  // An alignment counts two to a width.
                   return child | GradientMask{Gradient{.from = {shift - 1, 0},
                                                        .to = {shift + 1, 0},
                                                        .colors = {theme.inkTertiary, theme.ink, theme.inkTertiary},
                                                        .stops = {0.35, 0.5, 0.65}}};
                 }};
}

Widget StillReadingLine::build(Context& context) const {
  if (sources.isEmpty()) return {};
  return Text{fmt("Still reading {} . . .", listWithAnd(sources)), Theme::of(context).monoLabel()} |
         ReadingIndicator{} | padding({.top = 4});
}

Widget ChangeUpLine::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto [icon, direction] = delta > 0   ? std::pair{Icon::arrowUpRight, "up to"}
                                 : delta < 0 ? std::pair{Icon::arrowDownRight, "down to"}
                                             : std::pair{Icon::trendFlat, "unchanged at"};
  return Row{.gap = kChangeCaptionGap}({
      Column{}({Text{title, {.size = 13.5, .color = theme.ink}}, Text{subtitle, {.size = 11.5}}}) | width(150),
      Row{.shrink = true}({
          Text{before, theme.mono({.size = 12.5})},
          Glyph{icon, 16, theme.inkTertiary, direction} | padding(6, 0),
          Text{after, theme.mono({theme.ink, 13.5})},
      }),
  });
}

Widget contextAccountRow(const QString& label, const QString& token, Callback onRemove) {
  constexpr int kShown = 4;
  const QString end = token.size() > kShown ? token.last(kShown) : "••••";
  return Row{.gap = 8}({
             Glyph{Icon::checkCircle},
             oneLine(fmt("{}  ·  ••••{}", label, end)) | expanded(),
             IconButton{.icon = Icon::trash, .tooltip = "Remove", .onPressed = std::move(onRemove), .size = 16},
         }) |
         padding(0, 4);
}

Widget DesignPartnerProgressRow::build(Context& context) const {
  static constexpr std::array kMilestones{"Created account", "Connected AI tool",
                                          "Connected workplace / context (DP track)", "First Meaningful Insight",
                                          "Returned / used across 3 days"};
  const Theme& theme = Theme::of(context);
  const Color color = done ? theme.ink : theme.inkTertiary;
  const QString label = kMilestones[clampTo(milestone, 0, int(kMilestones.size()) - 1)];
  return Row{.gap = 8}({
             Glyph{done ? Icon::checkCircle : Icon::circle, 13, color},
             Text{label, {.size = 13, .color = color}} | expanded(),
         }) |
         padding({.bottom = 7});
}

}  // namespace tavi
