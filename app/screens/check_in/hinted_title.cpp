#include "app/screens/check_in/hinted_title.h"

#include "app/design/design.h"

namespace tavi {

Widget HintedTitle::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Row{.gap = 8, .cross = Cross::baseline}({
      Text{title, {.size = size, .weight = 600, .color = theme.ink}} | flexible(),
      when(!hint.isEmpty(), Text{hint, theme.monoLabel()}),
  });
}

}  // namespace tavi
