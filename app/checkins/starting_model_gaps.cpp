#include "app/checkins/starting_model_gaps.h"

namespace tavi {

std::optional<StartingModel> confirmIntentionAndProtection(StartingModel model, std::optional<TaviIntention> intention,
                                                           std::optional<ProtectionTarget> protectionTarget) {
  if (!intention && !protectionTarget) return std::nullopt;
  if (!model.currentIntention) model.currentIntention = intention;
  if (!model.protectionTarget) model.protectionTarget = protectionTarget;
  if (model.currentIntention) model.fieldStatus["current_intention"] = FieldStatus::confirmed;
  if (model.protectionTarget) model.fieldStatus["protection_target"] = FieldStatus::confirmed;
  return model;
}

}  // namespace tavi
