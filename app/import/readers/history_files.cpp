#include "app/import/readers/history_files.h"

#include <QFileInfo>
#include <QSet>

#include <deque>

#include "base/files.h"
#include "base/lists.h"

namespace tavi {
namespace {

// A link is followed only within the store's folder, and not to a folder that holds it.
bool isFollowed(const QString& folder, const QString& rootIdentity) {
  const QFileInfo link(folder);
  if (!link.isSymLink()) return true;
  const QString target = link.canonicalFilePath();
  if (target.isEmpty() || !(target + '/').startsWith(rootIdentity + '/')) return false;
  return !(QFileInfo(link.path()).canonicalFilePath() + '/').startsWith(target + '/');
}

}  // namespace

Result<FolderContents> listChildren(const QString& folder, const QStringList& suffixes, const QString& root) {
  if (!folderExists(folder)) return FolderContents();
  const auto names = listFolder(folder);
  TAVI_TRY(names);
  const QString rootIdentity = QFileInfo(root.isEmpty() ? folder : root).canonicalFilePath();
  FolderContents contents;
  for (const QString& name : *names) {
    const QString path = folder + '/' + name;
    const auto status = fileStatus(path);
    if (!status) continue;
    if (status->kind == FileStatus::Kind::folder && isFollowed(path, rootIdentity)) contents.folders.append(path);
    const auto isSuffix = [&](const QString& suffix) { return name.endsWith(suffix); };
    if (status->kind == FileStatus::Kind::file && firstWhere(suffixes, isSuffix)) {
      contents.files.push_back({path, status->size});
    }
  }
  return contents;
}

HistoryFiles listFilesBelow(const QStringList& folders, const QStringList& suffixes, const QString& root,
                            int* unreadableFolders) {
  struct Pending {
    QString folder;
    QString root;
    int depth = 0;
  };
  HistoryFiles files;
  QSet<QString> visited;
  std::deque<Pending> pending;
  for (const QString& folder : folders) pending.push_back({folder, root.isEmpty() ? folder : root});
  for (std::int64_t entries = 0; !pending.empty() && entries < kMostEntries;) {
    const Pending next = std::move(pending.front());
    pending.pop_front();
    const QString identity = QFileInfo(next.folder).canonicalFilePath();
    if (visited.contains(identity)) continue;
    visited.insert(identity);
    auto listed = listChildren(next.folder, suffixes, next.root);
    if (!listed) {
      if (unreadableFolders) ++*unreadableFolders;
      continue;
    }
    FolderContents contents = *std::move(listed);
    entries += std::ssize(contents.files) + contents.folders.size();
    std::ranges::move(contents.files, std::back_inserter(files));
    if (next.depth == kDeepestFolder) continue;
    for (QString& folder : contents.folders) pending.push_back({std::move(folder), next.root, next.depth + 1});
  }
  sortBy(files, &HistoryFile::path);
  return files;
}

StoreReadProgress progressBefore(HistoryStore store, const char* label, const HistoryFiles& files) {
  return {.store = storeIdOf(store),
          .label = label,
          .filesTotal = std::ssize(files),
          .bytesTotal = sumOf(files, &HistoryFile::size)};
}

}  // namespace tavi
