#include "app/import/readers/history_files.h"

#include <QFileInfo>
#include <QSet>

#include <deque>

#include "base/files.h"
#include "base/lists.h"

namespace tavi {
namespace {

// A link is followed only within the store's folder, and not to a folder that holds it.
bool isFollowedLink(const QString& link, const QString& rootIdentity) {
  const QString target = QFileInfo(link).canonicalFilePath();
  if (target.isEmpty() || !(target + '/').startsWith(rootIdentity + '/')) return false;
  return !(QFileInfo(QFileInfo(link).path()).canonicalFilePath() + '/').startsWith(target + '/');
}

struct Child {
  QString path;
  bool isLink;
};

struct Children {
  HistoryFiles files;
  std::vector<Child> folders;
};

// The store's folder is looked at only when a link has to be judged.
Result<Children> childrenOf(const QString& folder, const QStringList& suffixes, const QString& root,
                            ListedFolders* listed) {
  if (!listed && !folderExists(folder)) return Children();
  const auto entries = listed ? listed->take(folder) : listFolderEntries(folder);
  if (!entries && !folderExists(folder)) return Children();
  TAVI_TRY(entries);
  std::optional<QString> rootIdentity;
  Children children;
  for (const FolderEntry& entry : *entries) {
    if (!entry.status) continue;
    const QString path = folder + '/' + entry.name;
    if (entry.status->kind == FileStatus::Kind::folder) {
      if (entry.isLink && !rootIdentity) rootIdentity = QFileInfo(root.isEmpty() ? folder : root).canonicalFilePath();
      if (!entry.isLink || isFollowedLink(path, *rootIdentity)) children.folders.push_back({path, entry.isLink});
    }
    const auto isSuffix = [&](const QString& suffix) { return entry.name.endsWith(suffix); };
    if (entry.status->kind == FileStatus::Kind::file && firstWhere(suffixes, isSuffix)) {
      children.files.push_back({path, entry.status->size});
    }
  }
  return children;
}

}  // namespace

void ListedFolders::keep(const QString& folder, std::vector<FolderEntry> entries) {
  const std::scoped_lock lock(lock_);
  if (kept_.contains(folder) || entriesKept_ + entries.size() > mostEntriesKept_) return;
  entriesKept_ += entries.size();
  kept_.insert(folder, std::move(entries));
}

Result<std::vector<FolderEntry>> ListedFolders::take(const QString& folder) {
  {
    const std::scoped_lock lock(lock_);
    if (auto kept = kept_.find(folder); kept != kept_.end()) {
      std::vector<FolderEntry> entries = std::move(*kept);
      kept_.erase(kept);
      entriesKept_ -= entries.size();
      return entries;
    }
  }
  return listFolderEntries(folder);
}

Result<FolderContents> listChildren(const QString& folder, const QStringList& suffixes, const QString& root,
                                    ListedFolders* listed) {
  auto children = childrenOf(folder, suffixes, root, listed);
  TAVI_TRY(children);
  FolderContents contents{.files = std::move(children->files)};
  for (Child& child : children->folders) contents.folders.append(std::move(child.path));
  return contents;
}

HistoryFiles listFilesBelow(const QStringList& folders, const QStringList& suffixes, const QString& root,
                            int* unreadableFolders, ListedFolders* listed) {
  struct Pending {
    QString folder;
    QString root;
    QString identity;  // Its canonical path: that of a folder that is not a link is its parent's and its name.
    int depth = 0;
  };
  HistoryFiles files;
  QSet<QString> visited;
  std::deque<Pending> pending;
  for (const QString& folder : folders) {
    pending.push_back({folder, root.isEmpty() ? folder : root, QFileInfo(folder).canonicalFilePath()});
  }
  for (std::int64_t entries = 0; !pending.empty() && entries < kMostEntries;) {
    const Pending next = std::move(pending.front());
    pending.pop_front();
    if (visited.contains(next.identity)) continue;
    visited.insert(next.identity);
    auto childrenListed = childrenOf(next.folder, suffixes, next.root, listed);
    if (!childrenListed) {
      if (unreadableFolders) ++*unreadableFolders;
      continue;
    }
    Children children = *std::move(childrenListed);
    entries += std::ssize(children.files) + std::ssize(children.folders);
    std::ranges::move(children.files, std::back_inserter(files));
    if (next.depth == kDeepestFolder) continue;
    for (Child& child : children.folders) {
      const QString identity =
          child.isLink ? QFileInfo(child.path).canonicalFilePath() : next.identity + '/' + baseName(child.path);
      pending.push_back({std::move(child.path), next.root, identity, next.depth + 1});
    }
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
