#pragma once

#include "app/store/full_backup.h"

namespace tavi {

class TaviController;

// The starting model, the check-ins and the notices as one bundle.
Json buildFullBackupBundle(TaviController& controller);

// Replaces those three with the bundle's: all of it, or after any error nothing.
Result<FullBackup> restoreFullBackup(TaviController& controller, const Json& bundle);

}  // namespace tavi
