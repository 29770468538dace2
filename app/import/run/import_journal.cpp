#include "app/import/run/import_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "app/import/readers/read_context.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kLineSchema = 1;
constexpr std::int64_t kTrimAboveBytes = 512 * 1024;
constexpr std::int64_t kTrimToBytes = 256 * 1024;
constexpr qsizetype kRedactedLength = 400;
constexpr qsizetype kClippedLength = 300;
constexpr std::size_t kMaxFilesCounted = 60'000;
constexpr std::size_t kLargestListed = 5;

QString clipped(const QString& text, qsizetype length) {
  return text.size() > length ? cutTo(text, length) + u'…' : text;
}

Result<> appendDurably(const QString& path, const QByteArray& line) {
  TAVI_TRY(createPrivateFolder(parentFolder(path)));
  TAVI_TRY(appendToFile(path, line));
  const auto file = FileDescriptor::open(path, O_WRONLY);
  TAVI_TRY(file);
  if (::fdatasync(file->get()) != 0) return lastFileError("sync", path);
  return {};
}

Result<> dropOldestLines(const QString& path) {
  const auto status = fileStatus(path);
  if (!status || status->size <= kTrimAboveBytes) return {};
  const auto bytes = readFile(path);
  TAVI_TRY(bytes);
  const qsizetype lineEnd = bytes->indexOf('\n', bytes->size() - kTrimToBytes - 1);
  const QByteArray kept = lineEnd < 0 ? QByteArray() : bytes->mid(lineEnd + 1);
  return writeFileAtomically(path, kept.isEmpty() ? QByteArray("\n") : kept);
}

struct CountedFile {
  QString path;
  std::int64_t bytes;
  DateTime modified;
};

// The entries of a folder, kept for the run's readers when there are any. Links are followed for them; the count
// passes over links, so it is the same either way.
Result<std::vector<FolderEntry>> entriesOf(const QString& folder, ListedFolders* listed) {
  auto entries = listFolderEntries(folder, listed != nullptr);
  if (entries && listed) listed->keep(folder, *entries);
  return entries;
}

// Stops at one file more than are counted.
Result<> gatherFiles(const QString& folder, std::vector<CountedFile>& files, ListedFolders* listed) {
  const auto entries = entriesOf(folder, listed);
  TAVI_TRY(entries);
  for (const FolderEntry& entry : *entries) {
    if (files.size() > kMaxFilesCounted) break;
    if (!entry.status || entry.isLink) continue;
    const QString path = folder + '/' + entry.name;
    if (entry.status->kind == FileStatus::Kind::folder) TAVI_TRY(gatherFiles(path, files, listed));
    if (entry.status->kind == FileStatus::Kind::file)
      files.push_back({path, entry.status->size, entry.status->modified});
  }
  return {};
}

// What one folder holds, gathered on its own: the files, up to one more than are counted, and, where a folder within it
// could not be listed, how many files came before.
struct Gathered {
  std::vector<CountedFile> files;
  std::optional<std::pair<std::size_t, Error>> failure;
};

// As `gatherFiles` of the root, with each of the root's folders gathered on the context's threads.
Result<> gatherFilesOnThreads(const QString& root, std::vector<CountedFile>& files, const ReadContext& context) {
  const auto entries = entriesOf(root, &context.listedFolders());
  TAVI_TRY(entries);
  const auto isFolder = [](const FolderEntry& entry) {
    return entry.status && !entry.isLink && entry.status->kind == FileStatus::Kind::folder;
  };
  std::vector<std::size_t> folders;
  for (std::size_t index = 0; index < entries->size(); ++index) {
    if (isFolder((*entries)[index])) folders.push_back(index);
  }
  std::vector<Gathered> gathered(entries->size());
  context.inParallel(folders.size(), [&](std::size_t place, std::size_t) {
    Gathered& folder = gathered[folders[place]];
    const auto walked =
        gatherFiles(root + '/' + (*entries)[folders[place]].name, folder.files, &context.listedFolders());
    if (!walked) folder.failure.emplace(folder.files.size(), walked.error());
  });
  // Put together as the walk on one thread would have found them, and stopped.
  for (std::size_t index = 0; index < entries->size(); ++index) {
    if (files.size() > kMaxFilesCounted) break;
    const FolderEntry& entry = (*entries)[index];
    if (!entry.status || entry.isLink) continue;
    if (entry.status->kind == FileStatus::Kind::file) {
      files.push_back({root + '/' + entry.name, entry.status->size, entry.status->modified});
    }
    if (!isFolder(entry)) continue;
    const Gathered& folder = gathered[index];
    if (folder.failure && files.size() + folder.failure->first <= kMaxFilesCounted) return folder.failure->second;
    for (const CountedFile& file : folder.files) {
      if (files.size() > kMaxFilesCounted) break;
      files.push_back(file);
    }
  }
  return {};
}

}  // namespace

void ImportJournal::append(const QString& kind, const JsonObject& fields) const {
  JsonObject line{{"schema", kLineSchema}, {"at", clock_->now().toUtc()}, {"kind", kind}};
  // A line from another thread must not fall between a trim's read and its write.
  static std::mutex writing;
  const std::scoped_lock lock(writing);
  if (appendDurably(importJournalFile(), Json(line.merge(fields)).dump() + '\n')) {
    static_cast<void>(dropOldestLines(importJournalFile()));
  }
}

QString ImportJournal::redactSecretsAndEmails(QString text) const {
  static const QRegularExpression bearer(R"(Bearer\s+[A-Za-z0-9._\-]+)", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression email(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})");
  if (!home_.isEmpty()) text.replace(home_, "~");
  return clipped(text.replace(bearer, "Bearer «redacted»").replace(email, "«email»"), kRedactedLength);
}

QString ImportJournal::displayPath(const QString& path) const {
  return path.startsWith(home_) ? '~' + path.mid(home_.size()) : path;
}

Json ImportJournal::storeStats(const QString& root, const ReadContext* context) const {
  const auto status = fileStatus(root);
  JsonObject stats{{"path", displayPath(root)}, {"exists", status.has_value()}};
  if (!status) return stats;

  const bool isFolder = status->kind == FileStatus::Kind::folder;
  std::vector<CountedFile> files;
  if (!isFolder) {
    files.push_back({root, status->size, status->modified});
  } else if (const auto walk =
                 context ? gatherFilesOnThreads(root, files, *context) : gatherFiles(root, files, nullptr);
             !walk) {
    return stats.append("error", redactSecretsAndEmails(walk.error().message));
  }
  const bool truncated = files.size() > kMaxFilesCounted;
  if (truncated) files.pop_back();

  stats.merge(
      {{"files", files.size()}, {"bytes", sumOf(files, &CountedFile::bytes)}, {"truncated", onlyIf(truncated, true)}});
  if (!files.empty()) {
    stats.append("newest", maxBy(files, &CountedFile::modified)->modified.toUtc());
    if (isFolder) stats.append("oldest", minBy(files, &CountedFile::modified)->modified.toUtc());
  }
  sortByDescending(files, &CountedFile::bytes);
  return stats.append("largest", jsonArrayOf(firstN(files, kLargestListed), [&](const CountedFile& file) {
                        return JsonObject{{"path", displayPath(file.path)}, {"bytes", file.bytes}};
                      }));
}

QString clipForLog(const QString& text) { return clipped(text, kClippedLength); }

QString legacyImportDirectory() {
  return fmt("{}/Library/Containers/{}/Data/.korvia/history-import", userHomeDirectory(), kApplicationId);
}

}  // namespace tavi
