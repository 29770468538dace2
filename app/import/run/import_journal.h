#pragma once

#include "app/import/imported_history_reader.h"
#include "base/clock.h"
#include "base/paths.h"

namespace tavi {

class ReadContext;

// The trail that imports, uploads and weekly reads leave for support: one JSON line for each step, the oldest dropped
// as the file grows. Thread-safe, and a line that cannot be written is lost without a word.
class ImportJournal {
 public:
  explicit ImportJournal(QString home = userHomeDirectory(), QString directory = historyImportDirectory(),
                         const Clock& clock = systemClock())
      : home_(std::move(home)), directory_(std::move(directory)), clock_(&clock) {}

  QString importJournalFile() const { return directory_ + "/import-journal.jsonl"; }

  // Pass every error text and response body among the fields through `redactSecretsAndEmails` first.
  void append(const QString& kind, const JsonObject& fields) const;
  // The same without the wait for the disk: the line is synced by `sync`, or by the next `append`.
  void appendUnsynced(const QString& kind, const JsonObject& fields) const;
  void sync() const;

  // Shows the home as "~", masks bearer tokens and e-mail addresses, and keeps 400 characters.
  QString redactSecretsAndEmails(QString text) const;

  // How many files and bytes a file or folder holds, how old they are and which are the largest. Links are not
  // followed. With a context, the folder's folders are counted on its threads, and what they hold is left in its
  // `listedFolders` for the readers.
  Json storeStats(const QString& root, const ReadContext* context = nullptr) const;
  // Those of each root, in order; with a context, the folders of all are listed together.
  std::vector<Json> storeStats(const std::vector<QString>& roots, const ReadContext* context = nullptr) const;

 private:
  QByteArray lineOf(const QString& kind, const JsonObject& fields) const;
  QString displayPath(const QString& path) const;

  QString home_;
  QString directory_;
  const Clock* clock_;
};

// At most 300 characters, and "…" when there were more.
QString clipForLog(const QString& text);

// Where the older, sandboxed layout kept the history-import folder.
QString legacyImportDirectory();

}  // namespace tavi
