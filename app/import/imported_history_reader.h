#pragma once

#include "app/import/imported_history.h"
#include "base/task.h"

namespace tavi {

// `.korvia/history-import` in the user's home, and the documents within such a folder.
QString historyImportDirectory();
QString storeDocumentPath(const QString& directory, const QString& store);
QString crossStoreDocumentPath(const QString& directory);

// Reads the documents that import runs left. It never fails: a missing document is a store that is not imported, and a
// damaged one is a store that is unreadable.
class ImportedHistoryReader {
 public:
  explicit ImportedHistoryReader(QString directory = historyImportDirectory()) : directory_(std::move(directory)) {}

  // On a thread of its own. The task does not need this reader.
  Task<std::shared_ptr<const ImportedHistory>> read() const;
  std::shared_ptr<const ImportedHistory> readNow() const;

  QStringList listStoreIds() const;
  HistoryExtraction readStore(const QString& store) const;
  std::optional<CrossStoreProjects> readCrossStore() const;

 private:
  QString directory_;
};

}  // namespace tavi
