#pragma once

#include "app/design/scenes/reveal/reveal_scene.h"

// The reveal scenes that carry no data: the airfield pictures (window, edit days, longest stretch, evenings, crossing,
// closing), the instruments (film, after hours, active hours, cadence, one project, asked days) and the ring
// backdrops of the sky and the band. Only the film scene moves: its beam turns once as the frame's t runs from 0 to 1.
namespace tavi {

// One shared value for each such scene; nothing for the six that draw data (data_scenes.h).
RevealScenePtr stillRevealScene(RevealSceneId id);

}  // namespace tavi
