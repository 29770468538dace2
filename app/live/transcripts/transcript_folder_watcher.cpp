#include "app/live/transcripts/transcript_folder_watcher.h"

#include <QDirIterator>

#include "app/live/transcripts/turn_scanner.h"
#include "base/first_frame.h"
#include "base/lists.h"
#include "base/worker.h"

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
  if (scan_.isIdle()) scan_.start(scanFolder());
}

// Each file's look is settled on the main thread as soon as it is made, unless the file has been looked at there since
// the walk began: what that look found is the newer.
Task<> TranscriptFolderWatcher::scanFolder() {
  const std::map<QString, WatchedTranscript> known = tracked_;
  const DateTime now = clock_.now();
  co_await runOnThread([this, &known, now](const WorkerLink& link) {
    const std::function<void(const QString&, int)> walk = [&](const QString& prefix, int depth) {
      const bool mayDescend = !format_.maxDepth || depth < *format_.maxDepth;
      QDirIterator entries(root_ + u'/' + prefix, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
      while (entries.hasNext() && !link.stopRequested()) {
        const QFileInfo entry = entries.nextFileInfo();
        const QString path = prefix + entry.fileName();
        if (format_.accepts(path)) {
          const std::optional<WatchedTranscript> was = valueAt(known, path);
          const Look found = look(format_, root_, path, was ? &*was : nullptr, now);
          if (found.outcome == Look::Outcome::unchanged || (found.outcome == Look::Outcome::gone && !was)) continue;
          link.post([this, path, found, was] {
            if (valueAt(tracked_, path) == was) settle(path, found);
          });
        } else if (mayDescend && entry.isDir() && !entry.isSymLink()) {
          walk(path + u'/', depth + 1);
        }
      }
    };
    walk(QString(), 0);
  });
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

TranscriptFolderWatcher::Look TranscriptFolderWatcher::look(const TranscriptFormat& format, const QString& root,
                                                            const QString& path, const WatchedTranscript* known,
                                                            DateTime now) {
  using enum Look::Outcome;
  const auto status = fileStatus(root + u'/' + path);
  if (!status || status->kind != FileStatus::Kind::file || now - status->modified > kFileAgeLimit) return {gone};
  if (known && known->offset == status->size && known->modifiedAt == status->modified) return {unchanged};

  QFile file(root + u'/' + path);
  if (!file.open(QIODevice::ReadOnly)) return {unreadable};
  const bool hasGrown = known && status->size >= known->offset;
  const std::int64_t unseenFrom = hasGrown ? known->offset - format.markerOverlap() : 0;
  const std::int64_t from = std::max({unseenFrom, status->size - kLongestLook, std::int64_t{0}});

  // A new file with no marker in all that is read of it is in the middle of a long turn.
  const ObservedTurn assumed = hasGrown                      ? known->turn
                               : status->size > kLongestLook ? ObservedTurn::active
                                                             : ObservedTurn::idle;
  const ObservedTurn turn = scanNewestTurn(file, format, from, status->size).value_or(assumed);
  return {read, {status->size, status->modified, turn}, turn == ObservedTurn::active || (hasGrown && turn != assumed)};
}

// False for a followed file that is as it was.
bool TranscriptFolderWatcher::processFile(const QString& path) {
  const auto known = tracked_.find(path);
  return settle(path, look(format_, root_, path, known == tracked_.end() ? nullptr : &known->second, clock_.now()));
}

bool TranscriptFolderWatcher::settle(const QString& path, const Look& found) {
  switch (found.outcome) {
    case Look::Outcome::gone: forget(path); return true;
    case Look::Outcome::unchanged: return false;
    case Look::Outcome::unreadable: return true;
    case Look::Outcome::read:
      tracked_[path] = found.seen;
      if (found.reported) report(path, found.seen.turn);
      return true;
  }
  return true;
}

void TranscriptFolderWatcher::forget(const QString& path) {
  const auto gone = tracked_.extract(path);
  if (gone && gone.mapped().turn == ObservedTurn::active) report(path, ObservedTurn::released);
}

void TranscriptFolderWatcher::report(const QString& path, ObservedTurn turn) const {
  onTurn_({format_.tool, format_.sessionIdOf(path), turn, format_.matchByTool});
}

}  // namespace tavi
