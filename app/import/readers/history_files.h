#pragma once

#include <QStringList>

#include <vector>

#include "app/import/store_read_progress.h"
#include "app/model/history_store.h"
#include "base/result.h"

// Finding an agent's files. Links are followed, but never round a loop.
namespace tavi {

struct HistoryFile {
  QString path;
  std::int64_t size = 0;  // When it was listed; an agent may be adding to it.
};

using HistoryFiles = std::vector<HistoryFile>;

// What lies directly in a folder, by name. A folder that is not there is empty.
struct FolderContents {
  HistoryFiles files;  // The regular ones with one of the suffixes.
  QStringList folders;
};

Result<FolderContents> listChildren(const QString& folder, const QStringList& suffixes = {});

// The files with one of the suffixes at any depth, by path. A folder that cannot be listed is passed over.
HistoryFiles listFilesBelow(const QStringList& folders, const QStringList& suffixes);

// The progress of a store of which nothing is read yet.
StoreReadProgress progressBefore(HistoryStore store, const char* label, const HistoryFiles& files);

}  // namespace tavi
