#include "app/live/transcripts/transcript_folder_watcher.h"

#include <QDirIterator>

#include "app/live/transcripts/turn_scanner.h"
#include "base/first_frame.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr Duration kFileAgeLimit = 15min;
constexpr Duration kTickPeriod = 30s;
constexpr Duration kDebounce = 300ms;
constexpr std::int64_t kLongestLook = 512 * 1024;

}  // namespace

TranscriptFolderWatcher::TranscriptFolderWatcher(const TranscriptFormat& format, QString root,
                                                 platform::FolderWatcher& folders, Clock& clock)
    : format_(format), root_(std::move(root)), folders_(folders), clock_(clock) {}

void TranscriptFolderWatcher::start(OnTurn onTurn) {
  onTurn_ = std::move(onTurn);
  ticks_.every(kTickPeriod, [this] { tick(); });
  // Watching a year of folders takes a walk over all of them, which the first frame need not wait for. The scan that
  // follows reads every recent file, so nothing written meanwhile is missed.
  firstLook_ = afterFirstFrame([this] { watchAndScan(); });
}

void TranscriptFolderWatcher::stop() {
  firstLook_.cancel();
  scan_.cancelAll();
  ticks_.cancel();
  debounce_.cancel();
  watch_.reset();
  tracked_.clear();
  dirty_.clear();
}

void TranscriptFolderWatcher::watchAndScan() {
  watch_.reset();
  if (!folderExists(root_)) return;
  watch_ = folders_.watch(root_, format_.maxDepth, [this](const QString& path) { noteChange(path); });
  if (scan_.isIdle()) scan_.start(scanFolder({}, 0));
}

Task<> TranscriptFolderWatcher::scanFolder(QString prefix, int depth) {
  co_await yieldToEventLoop();
  const bool mayDescend = !format_.maxDepth || depth < *format_.maxDepth;
  QDirIterator entries(root_ + u'/' + prefix, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    const QFileInfo entry = entries.nextFileInfo();
    const QString path = prefix + entry.fileName();
    if (format_.accepts(path)) {
      // A recent file is read, up to half a megabyte of it: the loop has its turn after each such read, as a folder of
      // files that were all just written, copied or restored could otherwise hold it for a long while.
      processFile(path);
      if (tracked_.contains(path)) co_await yieldToEventLoop();
    } else if (mayDescend && entry.isDir() && !entry.isSymLink())
      co_await scanFolder(path + u'/', depth + 1);
  }
}

void TranscriptFolderWatcher::noteChange(const QString& path) {
  if (!format_.accepts(path)) return;
  dirty_.insert(path);
  // A pending wait is not restarted, or agents that write without pause would never be read.
  if (debounce_.isActive()) return;
  debounce_.once(kDebounce, [this] {
    for (const QString& changed : std::exchange(dirty_, {})) processFile(changed);
  });
}

void TranscriptFolderWatcher::tick() {
  for (const QString& path : mapped(tracked_, [](const auto& entry) { return entry.first; }))
    if (!processFile(path) && tracked_.at(path).turn == ObservedTurn::active) report(path, ObservedTurn::active);
  if (!watch_ || !watch_->isIntact()) watchAndScan();
}

// False for a followed file that is as it was.
bool TranscriptFolderWatcher::processFile(const QString& path) {
  const auto status = fileStatus(root_ + u'/' + path);
  if (!status || status->kind != FileStatus::Kind::file || clock_.now() - status->modified > kFileAgeLimit) {
    forget(path);
    return true;
  }
  const auto known = tracked_.find(path);
  if (known != tracked_.end() && known->second.offset == status->size && known->second.modifiedAt == status->modified)
    return false;
  readNews(path, *status);
  return true;
}

void TranscriptFolderWatcher::readNews(const QString& path, const FileStatus& status) {
  QFile file(root_ + u'/' + path);
  if (!file.open(QIODevice::ReadOnly)) return;

  const auto known = tracked_.find(path);
  const bool hasGrown = known != tracked_.end() && status.size >= known->second.offset;
  const std::int64_t unseenFrom = hasGrown ? known->second.offset - format_.markerOverlap() : 0;
  const std::int64_t from = std::max({unseenFrom, status.size - kLongestLook, std::int64_t{0}});

  // A new file with no marker in all that is read of it is in the middle of a long turn.
  const ObservedTurn assumed = hasGrown                     ? known->second.turn
                               : status.size > kLongestLook ? ObservedTurn::active
                                                            : ObservedTurn::idle;
  const ObservedTurn turn = scanNewestTurn(file, format_, from, status.size).value_or(assumed);
  tracked_[path] = {status.size, status.modified, turn};
  if (turn == ObservedTurn::active || (hasGrown && turn != assumed)) report(path, turn);
}

void TranscriptFolderWatcher::forget(const QString& path) {
  const auto gone = tracked_.extract(path);
  if (gone && gone.mapped().turn == ObservedTurn::active) report(path, ObservedTurn::released);
}

void TranscriptFolderWatcher::report(const QString& path, ObservedTurn turn) const {
  onTurn_({format_.tool, format_.sessionIdOf(path), turn, format_.matchByTool});
}

}  // namespace tavi
