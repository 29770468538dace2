#pragma once

#include <optional>
#include <vector>

#include "app/account/endpoints/reading_sync_apis.h"
#include "app/readings/load/sustain/sustain_sync.h"

namespace tavi {

struct SustainSyncRun {
  SustainSyncReport report;                // Without the account and the sibling failures, which the sync pass knows.
  std::vector<SustainAxisPayload> pulled;  // What other devices filled; it replaces what an earlier run pulled.
};

// Pushes the calendar week's axes, reads the account's, and, when those are for the rolling seven days, pushes these
// too and takes over Recovery. A failed step does not stop the next; the first failure is in the report.
Task<SustainSyncRun> syncSustainAxes(SustainAxesApi& api, const Clock& clock, SustainAxesSnapshot calendarWeek,
                                     SustainAxesSnapshot rollingWeek);

}  // namespace tavi
