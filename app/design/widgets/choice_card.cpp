#include "app/design/widgets/choice_card.h"

#include "app/design/theme.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kRadius = 12;

Icon markOf(bool chosen, bool multiple) {
  if (multiple) return chosen ? Icon::checkSquare : Icon::square;
  return chosen ? Icon::checkCircle : Icon::circle;
}

}  // namespace

Widget ChoiceCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TextStyle labelStyle = compact ? theme.text.bodyMedium.withColor(theme.ink) : theme.text.bodyLarge;
  const Widget words = Column{.gap = 4}({
      Text{label, labelStyle},
      when(!description.isEmpty(), Text{description, theme.text.bodySmall}),
  });
  const Widget mark = Glyph{markOf(chosen, multiple), 18, chosen ? theme.accent : theme.inkSecondary};
  const Widget content =
      Row{.gap = 12, .cross = Cross::start}({
          mark | padding({.top = compact ? 1.0 : 3.0}),
          words | expanded(),
          trailing,
      }) |
      (compact ? padding(14, 12) : padding(16, 14)) |
      Pressable{
          .onPressed = onTap, .radius = kRadius, .role = multiple ? Role::checkbox : Role::radio, .checked = chosen};
  const Border outline{chosen ? theme.accent.withAlpha(0.55) : Color::transparent};
  return AnimatedColor{
      // The tint lies on the raised fill, so that a chosen card never looks duller than the others.
      .value = chosen ? theme.accentSoft.over(theme.surfaceRaised) : theme.surfaceRaised,
      .duration = 200ms,
      .builder = [=](Color fill) { return content | Box{.color = fill, .radius = kRadius, .border = outline}; }};
}

Widget WordingQuote::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Border rule{.color = accented ? theme.accent : theme.line, .only = Sides{.left = 2}};
  return Text{text, theme.text.bodyMedium.withColor(theme.ink)} | Box{.border = rule, .padding = {14, 2, 0, 2}};
}

}  // namespace tavi
