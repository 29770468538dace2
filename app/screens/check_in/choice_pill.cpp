#include "app/screens/check_in/choice_pill.h"

#include "app/design/design.h"

namespace tavi {

Widget ChoicePill::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const double corner = radius.value_or(theme.radius.control);
  return Text{label, {.size = theme.type.caption, .height = 1.3, .color = selected ? theme.ink : theme.inkSecondary}} |
         Box{.color = selected ? theme.accentSoft : Color::transparent,
             .radius = corner,
             .border = Border{selected ? theme.accent : theme.ink.withAlpha(0.16)},
             .padding = {11, 6.5}} |
         Pressable{
             .onPressed = onTap, .radius = corner, .role = single ? Role::radio : Role::checkbox, .checked = selected};
}

}  // namespace tavi
