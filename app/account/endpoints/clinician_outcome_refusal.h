#pragma once

#include "app/account/api_result.h"
#include "app/model/clinician_suggestion.h"

namespace tavi {

// Why the report of a suggestion's outcome failed. The body's error code wins over the status.
ClinicianOutcomeRefusal clinicianOutcomeRefusalFor(const ApiError& error);

}  // namespace tavi
