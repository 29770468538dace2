#include "app/account/endpoints/clinician_outcome_refusal.h"

namespace tavi {

ClinicianOutcomeRefusal clinicianOutcomeRefusalFor(const ApiError& error) {
  using enum ClinicianOutcomeRefusal;
  static constexpr auto kErrorCodes = enumTable<ClinicianOutcomeRefusal>({
      {notFound, "suggestion_not_found"},
      {notAccepted, "suggestion_not_accepted"},
      {invalidOutcome, "invalid_outcome"},
      {unknownRemedy, "unknown_tracked_remedy"},
  });
  if (const auto named = kErrorCodes.fromId(error.body.get<QString>("error"))) return *named;
  if (error.status == 400) return invalidOutcome;
  if (error.status == 404) return notFound;
  return error.status == 409 ? notAccepted : unreachable;
}

}  // namespace tavi
