#pragma once

#include "app/model/starting_model.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The first run: it reads the histories that the user ticks, asks a few questions and stores the answers as the
// starting model. Every step can be passed without a choice. It fills the window, under the controller and the screen
// services.
struct OnboardingFlow {
  // The model to edit, when onboarding is reopened.
  std::optional<StartingModel> initialModel;
  // Runs once the model is stored. After a failed save the flow stays, and says what happened.
  Callback onFinished;
  // Leaves a reopened flow with the model as it was. Without it there is no way out but the last step.
  Callback onCancel;

  static StatePtr createState();
};

}  // namespace tavi
