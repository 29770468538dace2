#include "app/design/widgets/form_controls.h"

#include "app/design/theme.h"
#include "ui/ui.h"

namespace tavi {
namespace {

Widget titleOverExplanation(const QString& title, const QString& explanation, const Theme& theme) {
  return Column{}({
      Text{title, {.color = theme.ink}},
      when(!explanation.isEmpty(), Text{explanation, theme.text.bodySmall}),
  });
}

// The control inside takes the keyboard and the screen reader; the row only widens what the pointer can hit.
Widget togglingRow(Widget row, bool value, const std::function<void(bool)>& onChanged) {
  if (!onChanged) return row | opacity(0.5);
  return row | GestureDetector{.onTap = [=](const PointerEvent&) { onChanged(!value); }};
}

Widget choiceChip(const ChoiceChip& option, bool selected, Callback onPressed, const Theme& theme) {
  const Color ink = selected ? theme.ink : theme.inkSecondary;
  const Widget content = Row{.gap = 6, .shrink = true}({
      when(option.icon, [&](Icon icon) { return Glyph{icon, 14, ink}; }),
      Text{option.label, theme.mono({.color = ink})} | flexible(),
  });
  // The fill alone is the colour of a dialog, and there reads as a gap rather than as a choice.
  const Border outline{selected ? theme.accent : Color::transparent};
  return AnimatedColor{.value = theme.surfaceRaised.withAlpha(selected ? 1 : 0),
                       .duration = 120ms,
                       .builder =
                           [=](Color fill) {
                             return content | Box{.color = fill, .radius = 6, .border = outline, .padding = {12, 6}};
                           }} |
         Pressable{
             .onPressed = std::move(onPressed), .cursor = Qt::ArrowCursor, .role = Role::radio, .checked = selected};
}

}  // namespace

Widget SettingsToggleRow::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return togglingRow(Row{.gap = 12}({
                         when(icon, [&](Icon shown) { return Glyph{shown, 18, theme.inkSecondary}; }),
                         titleOverExplanation(title, explanation, theme) | expanded(),
                         Switch{value, onChanged, title},
                     }),
                     value, onChanged);
}

Widget CheckboxRow::build(Context& context) const {
  return togglingRow(Row{.gap = 10, .cross = Cross::start}({
                         Checkbox{value, onChanged, title, 14} | padding({.top = 3.5}),
                         titleOverExplanation(title, explanation, Theme::of(context)) | expanded(),
                     }),
                     value, onChanged);
}

Widget ChoiceChips::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto chip = [&](const ChoiceChip& option, int index) {
    const std::optional<int> next = allowEmpty && selected == index ? std::nullopt : std::optional(index);
    const Callback choose = onChanged ? Callback([onChanged = onChanged, next] { onChanged(next); }) : nullptr;
    return choiceChip(option, selected == index, choose, theme);
  };
  return Wrap{.children = each(options, chip)} | RadioGroup{} |
         Box{.color = theme.surface, .radius = 8, .border = Border{theme.line}, .padding = 3};
}

}  // namespace tavi
