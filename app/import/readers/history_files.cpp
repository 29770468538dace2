#include "app/import/readers/history_files.h"

#include <QFileInfo>
#include <QSet>

#include "base/files.h"
#include "base/lists.h"

namespace tavi {
namespace {

bool linksBackUp(const QString& folder) {
  const QFileInfo link(folder);
  if (!link.isSymLink()) return false;
  const QString target = link.canonicalFilePath();
  return target == u"/" || (QFileInfo(link.path()).canonicalFilePath() + '/').startsWith(target + '/');
}

}  // namespace

Result<FolderContents> listChildren(const QString& folder, const QStringList& suffixes) {
  if (!folderExists(folder)) return FolderContents();
  const auto names = listFolder(folder);
  TAVI_TRY(names);
  FolderContents contents;
  for (const QString& name : *names) {
    const QString path = folder + '/' + name;
    const auto status = fileStatus(path);
    if (!status) continue;
    if (status->kind == FileStatus::Kind::folder && !linksBackUp(path)) contents.folders.append(path);
    const auto isSuffix = [&](const QString& suffix) { return name.endsWith(suffix); };
    if (status->kind == FileStatus::Kind::file && firstWhere(suffixes, isSuffix)) {
      contents.files.push_back({path, status->size});
    }
  }
  return contents;
}

HistoryFiles listFilesBelow(const QStringList& folders, const QStringList& suffixes) {
  HistoryFiles files;
  QSet<QString> visited;
  for (QStringList pending = folders; !pending.isEmpty();) {
    const QString folder = pending.takeFirst();
    const QString identity = QFileInfo(folder).canonicalFilePath();
    if (visited.contains(identity)) continue;
    visited.insert(identity);
    FolderContents contents = listChildren(folder, suffixes).valueOr({});
    std::ranges::move(contents.files, std::back_inserter(files));
    pending += contents.folders;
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
