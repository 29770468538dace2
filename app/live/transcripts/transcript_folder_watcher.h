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
//
// A look at the whole folder (the first, and one after a broken watch) walks it and reads its recent files on a thread
// of its own, so that a folder of files that were all just written, copied or restored does not hold the event loop.
class TranscriptFolderWatcher {
 public:
  using OnTurn = std::function<void(const ObservedTurnEvent&)>;

  TranscriptFolderWatcher(const TranscriptFormat& format, QString root, platform::FolderWatcher& folders, Clock& clock);

  // The first look at the folder waits for the program's first frame.
  void start(OnTurn onTurn);
  // Reports nothing further.
  void stop();

  // Whether a look at the whole folder is under way.
  bool isLooking() const { return !scan_.isIdle(); }

 private:
  struct WatchedTranscript {
    std::int64_t offset = 0;  // Examined up to here.
    DateTime modifiedAt;
    ObservedTurn turn = ObservedTurn::idle;

    bool operator==(const WatchedTranscript&) const = default;
  };

  // What a look at one file found. Made from the file and what was known of it alone, so on any thread.
  struct Look {
    enum class Outcome { gone, unchanged, unreadable, read };
    Outcome outcome;
    WatchedTranscript seen;  // What was read.
    bool reported = false;   // Whether what was read is to be reported.
  };

  static Look look(const TranscriptFormat& format, const QString& root, const QString& path,
                   const WatchedTranscript* known, DateTime now);

  void watchAndScan();
  Task<> scanFolder();
  void noteChange(const QString& path);
  void tick();
  bool processFile(const QString& path);
  bool settle(const QString& path, const Look& found);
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
