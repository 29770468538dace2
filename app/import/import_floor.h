#pragma once

#include "app/import/readers/history_files.h"
#include "app/import/readers/read_context.h"

namespace tavi {

// The least that any reader of the histories has to do, as the benchmarks measure the import against it.
void takeEveryLinesType(const HistoryFiles& files, const ReadLimits& limits);

}  // namespace tavi
