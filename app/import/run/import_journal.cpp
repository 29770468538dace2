#include "app/import/run/import_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <deque>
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

// A folder of the walk on threads: listed on its own, with the nodes of its folders in order, or gathered whole.
struct WalkedFolder {
  QString path;
  Result<std::vector<FolderEntry>> entries = std::vector<FolderEntry>();
  std::vector<std::size_t> folders;
  std::optional<Gathered> whole;
};

bool isWalkedFolder(const FolderEntry& entry) {
  return entry.status && !entry.isLink && entry.status->kind == FileStatus::Kind::folder;
}

// Puts the files together as the walk on one thread finds them, and stops where it stops.
Result<> putTogether(const std::deque<WalkedFolder>& walked, std::size_t index, std::vector<CountedFile>& files) {
  const WalkedFolder& folder = walked[index];
  if (folder.whole) {
    const Gathered& whole = *folder.whole;
    if (whole.failure && files.size() + whole.failure->first <= kMaxFilesCounted) return whole.failure->second;
    for (const CountedFile& file : whole.files) {
      if (files.size() > kMaxFilesCounted) break;
      files.push_back(file);
    }
    return {};
  }
  TAVI_TRY(folder.entries);
  auto inner = folder.folders.begin();
  for (const FolderEntry& entry : *folder.entries) {
    if (files.size() > kMaxFilesCounted) break;
    if (isWalkedFolder(entry)) TAVI_TRY(putTogether(walked, *inner++, files));
    if (entry.status && !entry.isLink && entry.status->kind == FileStatus::Kind::file) {
      files.push_back({folder.path + '/' + entry.name, entry.status->size, entry.status->modified});
    }
  }
  return {};
}

// As `gatherFiles` of the root, on the context's threads: the folders are listed a level at a time until there are
// enough of them to be gathered whole side by side.
Result<> gatherFilesOnThreads(const QString& root, std::vector<CountedFile>& files, const ReadContext& context) {
  constexpr int kLevelsListed = 4;
  const std::size_t enough = 4 * context.limits().threads;
  std::deque<WalkedFolder> walked{{.path = root}};
  std::vector<std::size_t> level{0};
  for (int depth = 0; !level.empty() && (depth == 0 || level.size() < enough) && depth < kLevelsListed; ++depth) {
    context.inParallel(level.size(), [&](std::size_t place, std::size_t) {
      WalkedFolder& folder = walked[level[place]];
      folder.entries = entriesOf(folder.path, &context.listedFolders());
    });
    std::vector<std::size_t> next;
    for (const std::size_t index : level) {
      WalkedFolder& folder = walked[index];
      if (!folder.entries) continue;
      for (const FolderEntry& entry : *folder.entries) {
        if (!isWalkedFolder(entry)) continue;
        folder.folders.push_back(walked.size());
        next.push_back(walked.size());
        walked.push_back({.path = folder.path + '/' + entry.name});
      }
    }
    level = std::move(next);
  }
  context.inParallel(level.size(), [&](std::size_t place, std::size_t) {
    WalkedFolder& folder = walked[level[place]];
    Gathered& whole = folder.whole.emplace();
    const auto gathered = gatherFiles(folder.path, whole.files, &context.listedFolders());
    if (!gathered) whole.failure.emplace(whole.files.size(), gathered.error());
  });
  return putTogether(walked, 0, files);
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
