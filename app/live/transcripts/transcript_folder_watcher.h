#pragma once

#include <map>
#include <set>

#include "app/live/transcripts/transcript_format.h"
#include "base/clock.h"
#include "base/files.h"
#include "platform/folder_watcher.h"

namespace tavi {

// Follows the transcripts that one agent is writing and reports where each session's turn stands, for sessions whose
// hooks are silent. It reads only what was appended, and no file older than a quarter of an hour. A folder that is
// missing, or a watch that breaks, is tried again every half minute.
class TranscriptFolderWatcher {
 public:
  using OnTurn = std::function<void(const ObservedTurnEvent&)>;

  TranscriptFolderWatcher(const TranscriptFormat& format, QString root, platform::FolderWatcher& folders, Clock& clock);

  // The first look at the folder waits for the program's first frame and is spread over the next turns of the event
  // loop.
  void start(OnTurn onTurn);
  // Reports nothing further.
  void stop();

 private:
  struct WatchedTranscript {
    std::int64_t offset = 0;  // Examined up to here.
    DateTime modifiedAt;
    ObservedTurn turn = ObservedTurn::idle;
  };

  void watchAndScan();
  Task<> scanFolder(QString prefix, int depth);
  void noteChange(const QString& path);
  void tick();
  bool processFile(const QString& path);
  void readNews(const QString& path, const FileStatus& status);
  void forget(const QString& path);
  void report(const QString& path, ObservedTurn turn) const;

  const TranscriptFormat& format_;
  QString root_;  // Every other path here is relative to it.
  platform::FolderWatcher& folders_;
  Clock& clock_;
  OnTurn onTurn_;
  std::map<QString, WatchedTranscript> tracked_;
  std::set<QString> dirty_;
  std::unique_ptr<platform::FolderWatch> watch_;
  Timer ticks_{clock_};
  Timer debounce_{clock_};
  Subscription firstLook_;
  TaskScope scan_;
};

}  // namespace tavi
