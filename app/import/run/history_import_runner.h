#pragma once

#include "app/import/imported_history_reader.h"
#include "app/import/readers/read_context.h"
#include "app/import/session_events.h"
#include "app/import/store_locations.h"
#include "base/clock.h"

namespace tavi {

struct StoreRunResult {
  QString store;
  int sessions = 0;
  ImportEvents events;
  bool found = false;
  bool consented = false;
  int unreadableFiles = 0;       // That cost only themselves.
  int unreadableFolders = 0;     // That could not be listed, and so cost only what they held.
  int filesCutShort = 0;         // Of which only the first `ReadLimits::fileBytes` were read.
  std::optional<QString> error;  // What stopped this store; its earlier document stays.
};

struct ImportRunResult {
  std::vector<StoreRunResult> stores;  // In the order of `kImportableStores`.
};

ImportEvents collectImportEvents(const ImportRunResult& result);
// The same, taking the events over rather than copying them.
ImportEvents collectImportEvents(ImportRunResult&& result);

// One import: reads the consented stores, and replaces their documents and the cross-store document in the
// history-import folder. It never changes an agent's files. Run one at a time.
//
// A store that cannot be read has its error in the result, and the run goes on. The run fails as a whole only when its
// own folder cannot be written or something unforeseen happens.
struct HistoryImportRunner {
  StoreIds sources;
  StoreLocations locations = StoreLocations::standard();
  QString importDirectory = historyImportDirectory();
  const Clock* clock = &systemClock();
  ReadLimits limits;

  // On threads of its own; progress arrives on the main thread. Dropping the task stops the run promptly. The task does
  // not need this object.
  Task<Result<ImportRunResult>> run(ProgressSink onProgress = {}) const;

  // The same, blocking the caller; progress arrives on any thread.
  Result<ImportRunResult> runStores(ProgressSink onProgress = {}, std::stop_token stop = {}) const;
};

}  // namespace tavi
