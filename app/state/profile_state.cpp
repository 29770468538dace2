#include "app/state/profile_state.h"

#include "app/checkins/starting_model_gaps.h"
#include "app/readings/patterns/notices/delivery.h"
#include "app/store/work_record_repository.h"

namespace tavi {

Result<> ProfileState::load() {
  const auto stored = repository().store().readStartingModel();
  TAVI_TRY(stored);
  hold(*stored);
  return {};
}

void ProfileState::hold(std::optional<StartingModel> stored) {
  model_ = std::move(stored);
  notifyListeners();
}

Result<> ProfileState::writeStartingModel(const StartingModel& model) {
  TAVI_TRY(repository().store().writeStartingModel(model));
  hold(model);
  return {};
}

Result<> ProfileState::confirmIntentionAndProtection(std::optional<TaviIntention> intention,
                                                     std::optional<ProtectionTarget> target) {
  const auto confirmed = model_ ? tavi::confirmIntentionAndProtection(*model_, intention, target) : std::nullopt;
  return confirmed ? writeStartingModel(*confirmed) : Result<>();
}

std::optional<ProtectedHours> ProfileState::protectedHours() const { return protectedWindowFor(model_); }

std::optional<StepperSeed> ProfileState::websiteStepperSeed() const {
  return StepperSeed::fromSetting(setting(StepperSeed::kSettingsKey));
}

}  // namespace tavi
