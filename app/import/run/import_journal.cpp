#include "app/import/run/import_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <queue>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <ranges>

#include "app/import/readers/read_context.h"
#include "base/files.h"
#include "base/folder_listing.h"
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
// The statuses of a folder's entries are read in pieces of this many, each on any thread, so that the walk does not
// wait for one large folder.
constexpr std::size_t kStatusesAtOnce = 64;

QString clipped(const QString& text, qsizetype length) {
  return text.size() > length ? cutTo(text, length) + u'…' : text;
}

Result<> appendLine(const QString& path, const QByteArray& line) {
  TAVI_TRY(createPrivateFolder(parentFolder(path)));
  return appendToFile(path, line);
}

Result<> syncLines(const QString& path) {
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

// Its path is put together only for the largest.
struct CountedFile {
  QString folder;
  QString name;  // Empty when the root is this file.
  std::int64_t bytes;
  DateTime modified;

  QString path() const { return name.isEmpty() ? folder : folder + '/' + name; }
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
    if (entry.status->kind == FileStatus::Kind::folder) TAVI_TRY(gatherFiles(folder + '/' + entry.name, files, listed));
    if (entry.status->kind == FileStatus::Kind::file)
      files.push_back({folder, entry.name, entry.status->size, entry.status->modified});
  }
  return {};
}

// A folder of the walk on threads, with the places of the folders in it among those walked.
struct WalkedFolder {
  QString path;
  std::size_t root;
  Result<std::vector<FolderEntry>> entries = std::vector<FolderEntry>();
  std::vector<std::size_t> folders;
  std::optional<FolderListing> listing;  // While the statuses of its entries are read.
  std::size_t piecesLeft = 0;
};

bool isWalkedFolder(const FolderEntry& entry) {
  return entry.status && !entry.isLink && entry.status->kind == FileStatus::Kind::folder;
}

bool isCountedFile(const FolderEntry& entry) {
  return entry.status && !entry.isLink && entry.status->kind == FileStatus::Kind::file;
}

// Lists the folders below the roots on the context's threads, each as soon as the folder that holds it is listed, so
// that no thread waits for a level to end. The roots come first, then the largest folders (by the size that the system
// gives a folder, which grows with its entries), so that none is left to list at the end; the statuses of a large
// folder's entries are read in pieces on all threads. A root is cut short once more files are found below it than are
// counted.
class FolderWalk {
 public:
  FolderWalk(const std::vector<QString>& roots, const ReadContext& context) : isCut_(roots.size(), false) {
    found_.resize(roots.size());
    for (std::size_t root = 0; root < roots.size(); ++root) {
      walked_.push_back({.path = roots[root], .root = root});
      waiting_.push({kFirst, root});
    }
    unfinished_ = roots.size();
    if (roots.empty()) return;
    context.inParallel(context.limits().threads, [&](std::size_t, std::size_t) { serve(context.listedFolders()); });
  }

  const std::deque<WalkedFolder>& walked() const { return walked_; }
  bool isCut(std::size_t root) const { return isCut_[root]; }

 private:
  static constexpr std::int64_t kFirst = std::numeric_limits<std::int64_t>::max();

  // A folder to list, or a piece of its entries whose statuses are to be read.
  struct Job {
    std::int64_t priority;
    std::size_t folder;
    std::size_t piece = 0;  // From 1, or 0 for the listing.

    bool operator<(const Job& other) const {
      return std::tie(priority, folder, piece) < std::tie(other.priority, other.folder, other.piece);
    }
  };

  void serve(ListedFolders& listed) {
    std::unique_lock lock(lock_);
    try {
      for (;;) {
        changed_.wait(lock, [&] { return !waiting_.empty() || unfinished_ == 0 || hasFailed_; });
        if (waiting_.empty() || hasFailed_) return;
        const Job job = waiting_.top();
        waiting_.pop();
        WalkedFolder& folder = walked_[job.folder];
        lock.unlock();
        Result<std::vector<FolderEntry>> entries = std::vector<FolderEntry>();
        if (job.piece > 0) {
          const std::size_t begin = (job.piece - 1) * kStatusesAtOnce;
          folder.listing->readStatuses(begin, std::min(begin + kStatusesAtOnce, folder.listing->size()));
          lock.lock();
          if (--folder.piecesLeft > 0) continue;
          lock.unlock();
          entries = kept(folder.path, *std::move(folder.listing), listed);
        } else {
          auto listing = FolderListing::read(folder.path);
          if (listing && listing->size() > 2 * kStatusesAtOnce) {
            lock.lock();
            folder.listing = *std::move(listing);
            folder.piecesLeft = (folder.listing->size() + kStatusesAtOnce - 1) / kStatusesAtOnce;
            for (std::size_t piece = 1; piece <= folder.piecesLeft; ++piece) waiting_.push({kFirst, job.folder, piece});
            wake(folder.piecesLeft);
            continue;
          }
          if (listing) {
            listing->readStatuses(0, listing->size());
            entries = kept(folder.path, *std::move(listing), listed);
          } else {
            entries = listing.error();
          }
        }
        lock.lock();
        folder.entries = std::move(entries);
        const std::size_t queued = waiting_.size();
        if (folder.entries) take(folder);
        --unfinished_;
        wake(waiting_.size() - queued);
      }
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      hasFailed_ = true;
      changed_.notify_all();
      throw;
    }
  }

  // As many threads as there are new jobs beyond the one that this thread takes next, or all once the walk is done.
  void wake(std::size_t jobs) {
    if (unfinished_ == 0) return changed_.notify_all();
    for (std::size_t job = 1; job < jobs; ++job) changed_.notify_one();
  }

  // The entries of a folder whose statuses are read, kept for the run's readers too.
  static std::vector<FolderEntry> kept(const QString& folder, FolderListing listing, ListedFolders& listed) {
    std::vector<FolderEntry> entries = std::move(listing).take();
    listed.keep(folder, entries);
    return entries;
  }

  // Queues the folders in one just listed.
  void take(WalkedFolder& folder) {
    std::size_t& found = found_[folder.root];
    for (const FolderEntry& entry : *folder.entries) {
      found += isCountedFile(entry);
      if (!isWalkedFolder(entry) || isCut_[folder.root]) continue;
      folder.folders.push_back(walked_.size());
      waiting_.push({entry.status->size, walked_.size()});
      walked_.push_back({.path = folder.path + '/' + entry.name, .root = folder.root});
      ++unfinished_;
    }
    if (found > kMaxFilesCounted) isCut_[folder.root] = true;
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<WalkedFolder> walked_;  // A deque, so that a folder stays in place while more are added.
  std::priority_queue<Job> waiting_;
  std::size_t unfinished_ = 0;
  std::vector<std::size_t> found_;
  std::vector<bool> isCut_;
  bool hasFailed_ = false;
};

// Puts the files together as the walk on one thread finds them, and stops where it stops.
Result<> putTogether(const std::deque<WalkedFolder>& walked, std::size_t index, std::vector<CountedFile>& files) {
  const WalkedFolder& folder = walked[index];
  TAVI_TRY(folder.entries);
  auto inner = folder.folders.begin();
  for (const FolderEntry& entry : *folder.entries) {
    if (files.size() > kMaxFilesCounted) break;
    if (isWalkedFolder(entry)) TAVI_TRY(putTogether(walked, *inner++, files));
    if (isCountedFile(entry)) files.push_back({folder.path, entry.name, entry.status->size, entry.status->modified});
  }
  return {};
}

// A line from another thread must not fall between a trim's read and its write.
std::mutex& writingLock() {
  static std::mutex writing;
  return writing;
}

}  // namespace

QByteArray ImportJournal::lineOf(const QString& kind, const JsonObject& fields) const {
  JsonObject line{{"schema", kLineSchema}, {"at", clock_->now().toUtc()}, {"kind", kind}};
  return Json(line.merge(fields)).dump() + '\n';
}

void ImportJournal::append(const QString& kind, const JsonObject& fields) const {
  const QByteArray line = lineOf(kind, fields);
  const std::scoped_lock lock(writingLock());
  if (appendLine(importJournalFile(), line) && syncLines(importJournalFile())) {
    static_cast<void>(dropOldestLines(importJournalFile()));
  }
}

void ImportJournal::appendUnsynced(const QString& kind, const JsonObject& fields) const {
  const QByteArray line = lineOf(kind, fields);
  const std::scoped_lock lock(writingLock());
  static_cast<void>(appendLine(importJournalFile(), line));
}

void ImportJournal::sync() const {
  const std::scoped_lock lock(writingLock());
  if (syncLines(importJournalFile())) static_cast<void>(dropOldestLines(importJournalFile()));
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
  return storeStats(std::vector{root}, context).front();
}

std::vector<Json> ImportJournal::storeStats(const std::vector<QString>& roots, const ReadContext* context) const {
  const auto statuses = mapped(roots, [](const QString& root) { return fileStatus(root); });
  const auto isFolder = [&](std::size_t index) {
    return statuses[index] && statuses[index]->kind == FileStatus::Kind::folder;
  };
  std::vector<QString> folders;
  for (std::size_t index = 0; index < roots.size(); ++index) {
    if (isFolder(index) && context) folders.push_back(roots[index]);
  }
  const std::optional<FolderWalk> walk =
      context ? std::optional<FolderWalk>(std::in_place, folders, *context) : std::nullopt;

  std::vector<Json> stats;
  for (std::size_t index = 0, folder = 0; index < roots.size(); ++index) {
    const QString& root = roots[index];
    const auto& status = statuses[index];
    JsonObject rootStats{{"path", displayPath(root)}, {"exists", status.has_value()}};
    if (!status) {
      stats.emplace_back(std::move(rootStats));
      continue;
    }
    std::vector<CountedFile> files;
    Result<> gathered;
    if (!isFolder(index)) {
      files.push_back({root, {}, status->size, status->modified});
    } else if (!walk) {
      gathered = gatherFiles(root, files, nullptr);
    } else if (const std::size_t place = folder++; walk->isCut(place)) {
      // Past the count, the files counted are those that a walk in order meets first.
      gathered = gatherFiles(root, files, &context->listedFolders());
    } else {
      gathered = putTogether(walk->walked(), place, files);
    }
    if (!gathered) {
      stats.emplace_back(rootStats.append("error", redactSecretsAndEmails(gathered.error().message)));
      continue;
    }
    const bool truncated = files.size() > kMaxFilesCounted;
    if (truncated) files.pop_back();

    rootStats.merge({{"files", files.size()},
                     {"bytes", sumOf(files, &CountedFile::bytes)},
                     {"truncated", onlyIf(truncated, true)}});
    if (!files.empty()) {
      rootStats.append("newest", maxBy(files, &CountedFile::modified)->modified.toUtc());
      if (isFolder(index)) rootStats.append("oldest", minBy(files, &CountedFile::modified)->modified.toUtc());
    }
    // The largest, and of equals the first met.
    std::vector<std::size_t> largest(std::min(files.size(), kLargestListed));
    std::ranges::partial_sort_copy(std::views::iota(std::size_t(0), files.size()), largest,
                                   [&](std::size_t one, std::size_t other) {
                                     return std::pair(-files[one].bytes, one) < std::pair(-files[other].bytes, other);
                                   });
    stats.emplace_back(rootStats.append("largest", jsonArrayOf(largest, [&](std::size_t place) {
                                          return JsonObject{{"path", displayPath(files[place].path())},
                                                            {"bytes", files[place].bytes}};
                                        })));
  }
  return stats;
}

QString clipForLog(const QString& text) { return clipped(text, kClippedLength); }

QString legacyImportDirectory() {
  return fmt("{}/Library/Containers/{}/Data/.korvia/history-import", userHomeDirectory(), kApplicationId);
}

}  // namespace tavi
