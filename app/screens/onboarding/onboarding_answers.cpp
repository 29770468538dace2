#include "app/screens/onboarding/onboarding_answers.h"

namespace tavi {

StartingModel openingAnswers(const std::optional<StartingModel>& edited, const std::optional<StepperSeed>& seed) {
  if (edited) return *edited;
  if (!seed) return {};
  return {.bestWorkMarkers = seed->bestWorkMarkers,
          .primaryDerailers = seed->primaryDerailers,
          .currentIntention = seed->currentIntention,
          .protectionTarget = seed->protectionTarget};
}

StartingModel completedModel(StartingModel answers, const std::optional<StartingModel>& edited, DateTime now) {
  const Json before = edited.value_or(StartingModel()).toJson();
  const Json after = answers.toJson();
  for (const char* field : {"best_work_markers", "primary_derailers", "current_intention", "protection_target",
                            "interference_line", "reflection_cadence"}) {
    if (after[field] != before[field])
      answers.fieldStatus[field] = edited ? FieldStatus::refined : FieldStatus::confirmed;
  }
  answers.completedAt = answers.completedAt.value_or(now);
  answers.capturedAt = now;
  answers.origin = ModelOrigin::onboarding;
  return answers;
}

}  // namespace tavi
