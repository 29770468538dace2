#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/screens/reveal/reveal_film_parts.h"
#include "app/screens/reveal/reveal_scenes.h"

namespace tavi {

// The column keeps to the scene's text column on the left, as the receipt's does: centred in the window it ran across
// the crossing runways.
Widget RevealCrossingScene::build(Context&) const {
  const FilmStyles& film = filmStyles();
  return Column{.cross = Cross::start}({
             Heading{crossing->headline, film.panelHeading},
             Gap{14},
             Text{crossing->caption, film.panelBody} | maxWidth(620),
             Gap{26},
             Text{crossing->detail, film.detail},
             Gap{6},
             Text{"A PAIRING, NOT A CAUSE", film.tag},
             Gap{30},
             filmContinueButton(onContinue),
         }) |
         maxWidth(680) | padding({.left = 56, .top = 72, .right = 56, .bottom = 72}) | aligned(Alignment::left) |
         ScrollView{.fillViewport = true} | tavi::onTap(onTap) | key("reveal-crossing");
}

}  // namespace tavi
