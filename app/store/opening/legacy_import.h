#pragma once

#include "app/store/work_record_repository.h"

// Moves the records that older versions kept in the settings file into the database.
namespace tavi {

// The starting model, check-ins, notices and conversations, all in one transaction, and only into a store that has no
// core data. An element that cannot be read is logged and stays in the settings file.
Result<> importLegacyModelStore(WorkRecordRepository& repository, DateTime now);

// Seven kinds of work record; a record already in the database wins. A kind that fails is logged and waits for the
// next start.
void migrateLegacyRecordLists(WorkRecordRepository& repository);

}  // namespace tavi
