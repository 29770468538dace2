#include "app/screens/dashboard/cards/whats_new_card.h"

#include "app/design/design.h"

namespace tavi {

Widget WhatsNewCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto item = [&](const QString& text) {
    return Row{.cross = Cross::start}(
               {Box{.width = 3, .height = 3, .color = theme.inkTertiary, .radius = kFullyRound} |
                    padding({.top = 7, .right = 10}),
                Text{text, {.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary}} |
                    expanded()}) |
           padding({.bottom = 8});
  };
  return Column{}({
             Eyebrow{"WHAT’S NEW · " + release.version},
             Gap{10},
             Heading{"Tavi updated to " + release.version + ".",
                     {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
             Gap{10},
             each(release.items, item),
             Gap{6},
             FilledButton{.label = "Done", .onPressed = onDone},
         }) |
         padding(20) | SurfaceCard{.radius = theme.radius.card, .border = Border{theme.line}};
}

}  // namespace tavi
