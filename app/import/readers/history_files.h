#pragma once

#include <QHash>
#include <QStringList>

#include <mutex>
#include <vector>

#include "app/import/store_read_progress.h"
#include "app/model/history_store.h"
#include "base/files.h"
#include "base/result.h"

// Finding an agent's files. A link to a folder is followed only when its target lies within the store's own folder,
// and never round a loop.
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

// The folders of a run that were listed (links followed) before they are read, so that none is listed twice. Any
// thread.
class ListedFolders {
 public:
  // No more entries are kept than the journal counts, so that a store of any size adds little to the run's memory.
  static constexpr std::size_t kMostEntriesKept = 60'000;

  explicit ListedFolders(std::size_t mostEntriesKept = kMostEntriesKept) : mostEntriesKept_(mostEntriesKept) {}

  // Keeps nothing once `mostEntriesKept` are kept.
  void keep(const QString& folder, std::vector<FolderEntry> entries);
  // The entries kept for the folder, which are then forgotten; when there are none, the folder is listed now.
  Result<std::vector<FolderEntry>> take(const QString& folder);

 private:
  std::size_t mostEntriesKept_;
  std::mutex lock_;
  QHash<QString, std::vector<FolderEntry>> kept_;
  std::size_t entriesKept_ = 0;
};

// `root` is the store's folder; by default the folder listed. A folder in `listed` is not listed again.
Result<FolderContents> listChildren(const QString& folder, const QStringList& suffixes = {}, const QString& root = {},
                                    ListedFolders* listed = nullptr);

// The files with one of the suffixes at any depth, by path; by default each folder is its own root. A folder that
// cannot be listed is passed over, and counted in `unreadableFolders` when given; so is what lies deeper than
// kDeepestFolder or beyond kMostEntries in all.
inline constexpr int kDeepestFolder = 32;
inline constexpr int kMostEntries = 1'000'000;
HistoryFiles listFilesBelow(const QStringList& folders, const QStringList& suffixes, const QString& root = {},
                            int* unreadableFolders = nullptr, ListedFolders* listed = nullptr);

// The progress of a store of which nothing is read yet.
StoreReadProgress progressBefore(HistoryStore store, const char* label, const HistoryFiles& files);

}  // namespace tavi
