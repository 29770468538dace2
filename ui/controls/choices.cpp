#include "ui/controls/choices.h"

#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kDisabledOpacity = 0.5;

Widget toggle(Widget picture, bool value, const std::function<void(bool)>& onChanged, const QString& label,
              Radii radius) {
  const Callback flip = onChanged ? Callback([onChanged, value] { onChanged(!value); }) : nullptr;
  return picture | opacity(onChanged ? 1 : kDisabledOpacity) |
         Pressable{.onPressed = flip, .radius = radius, .label = label, .role = Role::checkbox, .checked = value};
}

// Where the thumb stands and how far the track has filled: 0 off, 1 on, and between them partly on.
Widget switchPicture(const ControlStyle& style, double on) {
  const double thumb = 12 + 4 * on;
  return Box{.width = thumb,
             .height = thumb,
             .color = Color::lerp(style.inkTertiary, style.onAccent, on),
             .radius = kFullyRound} |
         Box{.width = 38,
             .height = 22,
             .color = Color::lerp(style.surfaceRaised, style.accent, on),
             .radius = kFullyRound,
             .border = Border{style.line.faded(1 - on)},
             .padding = {5 - 2 * on, 0},
             .alignment = Alignment{2 * on - 1, 0}};
}

}  // namespace

Widget Switch::build(Context& context) const {
  const auto picture = [style = ControlStyle::of(context)](double on) { return switchPicture(style, on); };
  return toggle(Animated{.value = value ? 1.0 : 0.0, .builder = picture}, value, onChanged, label, kFullyRound);
}

Widget GroupSwitch::build(Context& context) const {
  constexpr double kPartly = 0.5;
  const double shown = value == GroupSwitchValue::on ? 1 : value == GroupSwitchValue::partly ? kPartly : 0;
  const auto picture = [style = ControlStyle::of(context)](double on) { return switchPicture(style, on); };
  const bool allOn = value == GroupSwitchValue::on;
  return toggle(Animated{.value = shown, .builder = picture}, allOn, onChanged, label, kFullyRound);
}

Widget Checkbox::build(Context& context) const {
  const ControlStyle& style = ControlStyle::of(context);
  const auto tick = [color = style.onAccent](Canvas& canvas, QSizeF box) {
    canvas.scale(box.width() / 16);
    canvas.drawPath(Path::polyline({{4.2, 8.3}, {6.9, 11}, {11.8, 5.3}}), stroked(color, 1.8, Cap::round, Join::round));
  };
  const Widget picture = when(value, CustomPaint{.painter = tick, .bleed = 0}) |
                         Box{.width = size,
                             .height = size,
                             .color = value ? style.accent : style.surface,
                             .radius = size / 4,
                             .border = Border{value ? style.accent : style.inkTertiary}};
  return toggle(picture, value, onChanged, label, size / 4);
}

Widget Chip::build(Context& context) const {
  constexpr double kRadius = 8;
  const ControlStyle& style = ControlStyle::of(context);
  const bool chosen = selected.value_or(false);
  const TextStyle text =
      TextStyle{.height = 1.3, .color = chosen ? style.ink : style.inkSecondary}.with(style.chipText);
  const std::optional<Icon> leading = chosen ? Icon::check : icon;
  return Row{.gap = 6, .shrink = true}({
             when(leading, [&](Icon glyph) { return Glyph{glyph, 14, chosen ? style.accent : text.color}; }),
             Text{label, text} | flexible(),
         }) |
         Box{.color = chosen ? style.surfaceRaised : style.surface,
             .radius = kRadius,
             .border = Border{chosen ? style.accent.withAlpha(0.55) : style.line},
             .padding = {12, 7}} |
         opacity(onPressed ? 1 : kDisabledOpacity) |
         Pressable{.onPressed = onPressed,
                   .radius = kRadius,
                   .role = selected ? Role::checkbox : Role::button,
                   .checked = selected};
}

Widget SegmentedControl::build(Context& context) const {
  const ControlStyle& style = ControlStyle::of(context);
  const auto segment = [&](const QString& label, int index) {
    const bool chosen = index == selected;
    const Callback choose = onSelected ? Callback([onSelected = onSelected, index] { onSelected(index); }) : nullptr;
    return oneLine(label, style.segmentText.withColor(chosen ? style.ink : style.inkSecondary)) |
           Box{.color = chosen ? style.surfaceRaised : Color::transparent, .radius = 6, .padding = {12, 6}} |
           Pressable{.onPressed = choose, .role = Role::radio, .checked = chosen};
  };
  return Wrap{.gap = 2, .runGap = 2, .children = each(labels, segment)} | RadioGroup{} |
         Box{.color = style.surface, .radius = 8, .border = Border{style.line}, .padding = 3} |
         opacity(onSelected ? 1 : kDisabledOpacity);
}

}  // namespace tavi
