#include "ui/controls/buttons.h"

#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kRadius = 8;

struct ButtonColors {
  Color fill;
  Color label;
  std::optional<Border> border;
  std::optional<Color> wash;
};

ButtonColors colorsOf(ButtonLook look, const ControlStyle& style, std::optional<Color> color, bool enabled) {
  const bool hasFill = look == ButtonLook::filled || look == ButtonLook::tonal;
  const std::optional<Border> border = look == ButtonLook::outlined ? std::optional(Border{style.line}) : std::nullopt;
  if (!enabled) return {hasFill ? style.ink.withAlpha(0.08) : Color::transparent, style.ink.withAlpha(0.38), border};
  switch (look) {
    case ButtonLook::filled:
      return {color.value_or(style.accentStrong), style.onAccent, border, style.onAccent.withAlpha(0.1)};
    case ButtonLook::tonal: return {style.accentSoft, color.value_or(style.accent)};
    case ButtonLook::outlined: return {Color::transparent, color.value_or(style.inkSecondary), border};
    case ButtonLook::text: break;
  }
  return {Color::transparent, color.value_or(style.accent)};
}

}  // namespace

template <ButtonLook kLook>
Widget Button<kLook>::build(Context& context) const {
  const ControlStyle& theme = ControlStyle::of(context);
  const bool active = enabled && onPressed;
  const ButtonColors colors = colorsOf(kLook, theme, color, active);
  TextStyle text = TextStyle{.height = 1.3, .color = colors.label}.with(theme.buttonText).with(style);
  if (!active) text.color = colors.label;
  const double side = (kLook == ButtonLook::text ? 10 : 16) - (compact ? 4 : 0);
  return Row{.gap = 6, .shrink = true}({
             when(icon, [&](Icon glyph) { return Glyph{glyph, iconSize, text.color}; }),
             Text{label, text, 0, TextAlign::center} | flexible(),
         }) |
         Box{.color = colors.fill,
             .radius = kRadius,
             .border = colors.border,
             .padding = padding.value_or(Insets(side, 4)),
             .alignment = Alignment::center} |
         minHeight(compact ? 28 : 34) |
         Pressable{
             .onPressed = active ? onPressed : nullptr, .radius = kRadius, .wash = colors.wash, .autofocus = autofocus};
}

template struct Button<ButtonLook::filled>;
template struct Button<ButtonLook::tonal>;
template struct Button<ButtonLook::outlined>;
template struct Button<ButtonLook::text>;

Widget IconButton::build(Context& context) const {
  const ControlStyle& theme = ControlStyle::of(context);
  const bool active = enabled && onPressed;
  const ButtonColors colors = filled ? colorsOf(ButtonLook::filled, theme, color, active)
                                     : colorsOf(ButtonLook::text, theme, color.value_or(theme.inkSecondary), active);
  const Radii radius = filled ? kFullyRound : kRadius;
  return Glyph{icon, size, colors.label} | Box{.color = colors.fill, .radius = radius, .padding = padding} |
         Pressable{
             .onPressed = active ? onPressed : nullptr, .radius = radius, .wash = colors.wash, .checked = checked} |
         Tooltip{tooltip};
}

}  // namespace tavi
