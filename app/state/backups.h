#pragma once

#include "app/readings/patterns/check_ins/sample_data.h"
#include "app/store/full_backup.h"

namespace tavi {

class StateAreas;

// The starting model, the check-ins and the notices as one bundle.
Json buildFullBackupBundle(StateAreas& controller);

// Replaces those three with the bundle's: all of it, or after any error nothing.
Result<FullBackup> restoreFullBackup(StateAreas& controller, const Json& bundle);
// Replaces them with a sample set in the same way. The user's interference line and cadence stay as they are.
Result<> loadSampleData(StateAreas& controller, TaviSampleDataset dataset);

}  // namespace tavi
