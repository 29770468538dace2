#pragma once

#include "app/store/sqlite.h"

namespace tavi {

inline constexpr int kSchemaVersion = 3;

// Brings a new or an older database to the current layout, in one transaction. A current one is not written to.
Result<> migrateSchema(Database& db);

}  // namespace tavi
