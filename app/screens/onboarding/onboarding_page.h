#pragma once

#include "app/design/scenes/onboarding_scenes.h"
#include "ui/core/widget.h"

namespace tavi {

// The frame of every step: how far along it is, its scrolling body over its buttons, and its picture at the right.
struct OnboardingPage {
  QString title;
  QString subtitle;
  int position = 0;
  int stepCount = 1;
  OnboardingScene scene = OnboardingScene::towerLights;
  // Whether the user's aircraft stands on the flight line, and which switches stand outside the perimeter.
  bool joined = false;
  std::set<ConsentSwitch> switchesOn;
  Widget footer;
  Widget child;

  Widget build(Context& context) const;
};

}  // namespace tavi
