#include "app/import/run/import_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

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

// Stops at one file more than are counted.
Result<> gatherFiles(const QString& folder, std::vector<CountedFile>& files) {
  const auto entries = listFolderEntries(folder, false);
  TAVI_TRY(entries);
  for (const FolderEntry& entry : *entries) {
    if (files.size() > kMaxFilesCounted) break;
    if (!entry.status || entry.isLink) continue;
    const QString path = folder + '/' + entry.name;
    if (entry.status->kind == FileStatus::Kind::folder) TAVI_TRY(gatherFiles(path, files));
    if (entry.status->kind == FileStatus::Kind::file)
      files.push_back({path, entry.status->size, entry.status->modified});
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

Json ImportJournal::storeStats(const QString& root) const {
  const auto status = fileStatus(root);
  JsonObject stats{{"path", displayPath(root)}, {"exists", status.has_value()}};
  if (!status) return stats;

  const bool isFolder = status->kind == FileStatus::Kind::folder;
  std::vector<CountedFile> files;
  if (!isFolder) {
    files.push_back({root, status->size, status->modified});
  } else if (const auto walk = gatherFiles(root, files); !walk) {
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
