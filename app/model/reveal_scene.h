#pragma once

#include <optional>

#include "base/enum_table.h"

namespace tavi {

// The scenes of the reveal film.
enum class RevealSceneId {
  stores,
  window,
  receipt,
  band,
  sky,
  projects,
  oneProject,
  longestStretch,
  activeHours,
  heaviestDay,
  film,
  evenings,
  eras,
  crossing,
  closing,
  cadence,
  bird,
  askedDays,
  editDays,
  afterHours,
};

// In the film's stage coordinates.
struct SceneArtRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

struct RevealSceneRow {
  RevealSceneId value;
  const char* id;
  std::optional<SceneArtRect> art;  // Nothing for a scene that works out its own.
};

inline constexpr auto kRevealScenes = enumTable<RevealSceneId, RevealSceneRow>({
    {RevealSceneId::stores, "stores", {{905, 208, 1287, 592}}},
    {RevealSceneId::window, "window", {{720, 120, 1280, 800}}},
    {RevealSceneId::receipt, "receipt", {{738, 262, 1314, 538}}},
    {RevealSceneId::band, "band"},
    {RevealSceneId::sky, "sky"},
    {RevealSceneId::projects, "projects", {{676, 126, 1236, 674}}},
    {RevealSceneId::oneProject, "oneProject", {{718, 88, 1222, 712}}},
    {RevealSceneId::longestStretch, "longestStretch", {{720, 104, 1280, 800}}},
    {RevealSceneId::activeHours, "activeHours", {{602.4, 83.4, 1230.4, 711.4}}},
    {RevealSceneId::heaviestDay, "heaviestDay", {{718, 54, 1212, 692}}},
    {RevealSceneId::film, "film", {{680, -80, 1340, 580}}},
    {RevealSceneId::evenings, "evenings", {{720, 180, 1280, 660}}},
    {RevealSceneId::eras, "eras", {{680, 40, 1290, 740}}},
    {RevealSceneId::crossing, "crossing", {{840, 150, 1292, 612}}},
    {RevealSceneId::closing, "closing", {{884, 288, 1196, 772}}},
    {RevealSceneId::cadence, "cadence", {{610, 76, 1242, 414}}},
    {RevealSceneId::bird, "bird", {{1040, 60, 1240, 740}}},
    {RevealSceneId::askedDays, "askedDays", {{780, 146, 1242, 534}}},
    {RevealSceneId::editDays, "editDays", {{700, 60, 1280, 800}}},
    {RevealSceneId::afterHours, "afterHours", {{742, 102, 1338, 698}}},
});

}  // namespace tavi
