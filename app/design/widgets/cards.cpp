#include "app/design/widgets/cards.h"

#include "ui/ui.h"

namespace tavi {

Border glassBorder(const SurfacePalette& palette) {
  return {.gradient = Gradient{.colors = {palette.glassEdge, palette.glassEdgeLow}}};
}

Widget SurfaceCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Color base = fill.value_or(theme.glass);
  const Shadow topLight{.color = theme.glassEdge, .offset = {0, 1}, .blur = 2, .spread = -1, .inner = true};
  const Widget card = Box{
      .gradient = Gradient{.from = Alignment::topLeft,
                           .to = Alignment::bottomRight,
                           .colors = {theme.glassSheen.over(base), base},
                           .stops = {0, 0.55}},
      .radius = radius,
      .border = border.value_or(glassBorder(theme)),
      .shadows = highlight ? std::vector{topLight} : std::vector<Shadow>(),
      .clip = true,
      .child = child,
  };
  return overContent ? card | BackdropBlur{} | clipped(radius) : card;
}

Widget BackdropBlur::build(Context& context) const {
  return Theme::of(context).reducedTransparency ? child : child | BackdropFilter{sigma};
}

Widget SettingsSection::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget heading = Row{.gap = 12}({
      Glyph{icon, 17, theme.accent} |
          Box{.width = 34, .height = 34, .color = theme.accentSoft, .radius = 9, .alignment = Alignment::center},
      Column{}({
          Heading{title, theme.text.titleMedium.with({.size = 15})},
          when(!subtitle.isEmpty(), Text{subtitle, theme.text.bodySmall}),
      }) | expanded(),
      trailing,
  });
  return Column{.gap = 14, .cross = Cross::stretch}({heading, children}) | padding(20) | SurfaceCard{};
}

Widget SyncUnavailableCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget words = Column{.gap = 4}({
      Text{name, {.size = 13}},
      when(reason, [](const QString& text) { return Text{text, {.size = 12}}; }),
      when(onShowWhatSyncAdds,
           TextButton{.label = "What syncing adds", .onPressed = onShowWhatSyncAdds, .compact = true, .padding = 0} |
               padding({.top = 4})),
  });
  return Row{.gap = 10, .cross = Cross::start}({
             Glyph{Icon::cloudOff} | padding({.top = 2}),
             words | expanded(),
         }) |
         padding(16) | SurfaceCard{.border = Border{theme.line}, .highlight = true} |
         Semantics{"Not available yet. " + name};
}

}  // namespace tavi
