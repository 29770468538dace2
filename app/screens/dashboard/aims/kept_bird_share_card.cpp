#include "app/screens/dashboard/aims/kept_bird_share_card.h"

#include "app/design/charts/bird_constellation.h"
#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/design/theme.h"
#include "app/readings/patterns/rhythm/kept_bird.h"
#include "app/screens/dashboard/cards/share_pattern_sheet.h"
#include "base/text.h"
#include "ui/ui.h"

namespace tavi {

Widget KeptBirdShareCard::build(Context&) const {
  const TextStyle line{.family = FontFamily::mono, .size = Theme::type.body, .height = 1.6, .color = sceneMist};
  return Column{.cross = Cross::stretch}({
             Text{fmt("KORVIA TAVI · {} DAYS · NAMED BY ME", label.daysWithFirstPrompt), line},
             Gap{} | expanded(),
             Row{.gap = 40}({
                 BirdConstellation{.bird = label.bird, .width = 240, .height = 276},
                 Column{}({
                     Text{chronotypeBirdCaption(label, periodPhrase),
                          {.family = FontFamily::display,
                           .size = Theme::type.shareTitle,
                           .weight = 500,
                           .height = 1.08,
                           .color = sceneInk}},
                     Gap{14},
                     Text{fmt("{} of {} days ran that way. Tavi offered it, and I kept it.", label.daysMatchingBird,
                              label.daysWithFirstPrompt),
                          {.family = FontFamily::sans,
                           .size = Theme::type.shareLine,
                           .height = 1.5,
                           .color = sceneMist}},
                 }) | expanded(),
             }),
             Gap{} | expanded(),
             Row{}({
                 Text{"READ FROM MY OWN TOOL RECORD, ON MY MAC", line} | expanded(),
                 when(!address.isEmpty(), Text{address, line}),
             }),
         }) |
         Box{.width = kShareImageWidth,
             .height = kShareImageHeight,
             .color = sceneNight,
             .padding = Insets{64, 48, 64, 40}} |
         key("kept-bird-share-card");
}

}  // namespace tavi
