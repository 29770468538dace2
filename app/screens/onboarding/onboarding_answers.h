#pragma once

#include "app/model/starting_model.h"

namespace tavi {

// What the steps start from: the model being edited, else the answers that came ready-made, else nothing chosen.
StartingModel openingAnswers(const std::optional<StartingModel>& edited, const std::optional<StepperSeed>& seed);

// The model to store. First answers count as confirmed and changed ones as refined; an edit keeps the day on which
// onboarding was first completed.
StartingModel completedModel(StartingModel answers, const std::optional<StartingModel>& edited, DateTime now);

}  // namespace tavi
