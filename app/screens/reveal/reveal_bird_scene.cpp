#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/design/scenes/reveal/data_scenes.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/past_days/work_window_card.h"
#include "app/screens/reveal/reveal_scenes.h"
#include "app/state/history_state.h"
#include "app/state/state_areas.h"

namespace tavi {

// Keeping the bird stores the label; the card moves the film on when the user continues.
Widget RevealBirdScene::build(Context& context) const {
  const ImportedHistory& history = TaviControllerScope::read(context).history().importedHistory();
  return Column{}({
             WorkWindowCard{.declaration = *declaration,
                            .daysMatchingBird = daysMatchingBird(declaration->bird, history, declaration->windowStart,
                                                                 declaration->windowEnd),
                            .onKeep = onKeep,
                            .onContinue = onContinue} |
                 key(fmt("reveal-bird-{}", kChronotypeBirds.id(declaration->bird))),
             Gap{4},
             Text{"FROM THE STORE'S OWN TIMESTAMPS", filmStyles().method},
         }) |
         maxWidth(760) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) | aligned(Alignment::left) |
         key("reveal-bird");
}

RevealScenePtr birdPicture(ChronotypeBird bird) {
  auto scene = std::make_shared<ChronotypeBirdScene>();
  scene->bird = bird;
  return scene;
}

}  // namespace tavi
