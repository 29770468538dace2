#pragma once

#include "app/model/starting_model.h"
#include "app/state/state_area.h"

namespace tavi {

// What the user has told the app about their work: the starting model, which is absent until onboarding is done.
class ProfileState final : public StateArea {
 public:
  explicit ProfileState(const StateServices& services) : StateArea(services) {}

  Result<> load();
  // Takes this as what the journal now holds.
  void hold(std::optional<StartingModel> stored);

  const std::optional<StartingModel>& startingModel() const { return model_; }
  Result<> writeStartingModel(const StartingModel& model);

  // Fills the gaps of the model with a check-in's answers. Does nothing without a model or an answer.
  Result<> confirmIntentionAndProtection(std::optional<TaviIntention> intention,
                                         std::optional<ProtectionTarget> target);

  InterferenceLine interferenceLine() const { return interferenceLineOf(model_); }
  std::optional<ProtectionTarget> protectionTarget() const { return model_ ? model_->protectionTarget : std::nullopt; }
  std::optional<ProtectedHours> protectedHours() const;

  std::optional<StepperSeed> websiteStepperSeed() const;

 private:
  std::optional<StartingModel> model_;
};

}  // namespace tavi
