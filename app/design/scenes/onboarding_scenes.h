#pragma once

#include <set>

#include "app/design/scenes/scene_frame.h"
#include "app/model/consent.h"

namespace tavi {

// Still, flat pictures of an airfield, one for each stage of onboarding.
enum class OnboardingScene { towerLights, apronStands, flightLine, tailNumber, checklist, towerPerimeter };

struct OnboardingSceneOptions {
  Sides insets;
  bool joined = false;                 // Puts the user's aircraft on the flight line's empty stand.
  std::set<ConsentSwitch> switchesOn;  // These stand outside the tower's perimeter.
};

OnboardingScenePainter onboardingScenePainterFor(OnboardingScene scene, const OnboardingScenePalette& palette,
                                                 const OnboardingSceneOptions& options = {});

}  // namespace tavi
