#include "app/screens/dashboard/cards/update_offer_card.h"

#include "app/account/updates/app_updater.h"
#include "app/design/design.h"

namespace tavi {

Widget UpdateOfferCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Row{.gap = 12}({
             Glyph{Icon::download, 18, theme.inkSecondary},
             Column{.gap = 2}({
                 Heading{"Tavi " + update.version + " is out", theme.text.titleSmall},
                 Text{"Your package manager installs it; nothing here changes until then.",
                      {.size = theme.type.caption, .color = theme.inkSecondary}},
             }) | expanded(),
             when(onOpenLink, TextButton{.label = "What’s in it", .icon = Icon::openExternal, .onPressed = onOpenLink}),
         }) |
         padding(16, 14) | SurfaceCard{.radius = theme.radius.card};
}

}  // namespace tavi
