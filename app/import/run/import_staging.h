#pragma once

#include <stop_token>

#include "app/import/session_events.h"
#include "base/task.h"

// A run's events wait on disk for their upload, with a cursor, so that an upload cut short can be finished later.
namespace tavi {

QString importStagingDirectory();

// One batch, in upload order. Each event has a key by which the service knows one that it has accepted before.
struct ImportStaging {
  QString directory;
  QString extractionId;
  std::vector<ImportEvent> events;
  QStringList importKeys;
  int cursor = 0;  // How many are done.

  bool isComplete() const { return cursor >= std::ssize(events); }

  // Keeps and stores a cursor further on than the present one.
  Result<> advanceCursor(int position);
};

// Holds one batch at most. Its tasks work on a thread of their own and do not need this object.
class ImportStagingStore {
 public:
  explicit ImportStagingStore(QString directory = importStagingDirectory()) : directory_(std::move(directory)) {}

  // Replaces whatever was staged with the uploadable events, ordered by time.
  Task<Result<ImportStaging>> stage(ImportEvents events, QString extractionId) const;
  Result<ImportStaging> stageNow(std::vector<ImportEvent> events, const QString& extractionId,
                                 const std::stop_token& stop = {}) const;

  // The batch that is not complete, if any. One whose files are damaged or disagree is ignored.
  Task<std::optional<ImportStaging>> loadPending() const;

  static void discard(const ImportStaging& batch);

  QString stagingBatchDirectory(const QString& extractionId) const;

 private:
  QString directory_;
};

bool isUploadableEvent(const ImportEvent& event);

// Earliest first, then those whose time does not parse; equals keep their order.
std::vector<ImportEvent> orderEventsByTime(std::vector<ImportEvent> events);

// The same history gives the same keys in every run.
QStringList importKeysFor(const std::vector<ImportEvent>& events);

// Anything but letters, digits, ".", "_" and "-" becomes "_".
QString sanitizeIdentifier(QString text);

}  // namespace tavi
