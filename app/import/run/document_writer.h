#pragma once

#include "app/import/readers/read_context.h"
#include "app/import/run/project_rollup.h"

namespace tavi {

// A session of a store's document, already written as text, so that a year of them is held in little memory.
struct SessionText {
  QString at;  // Its "at", which orders the sessions.
  std::optional<DateTime> moment;
  QByteArray json;

  static SessionText of(const Json& session);
  // The text of a session object whose "at" is `at`.
  static SessionText of(DateTime at, QByteArray json) { return {at.toUtc().toIso(), at.toUtc(), std::move(json)}; }
};

// What a reader gives for its store's document.
struct StoreDocument {
  HistoryStore store;
  std::vector<SessionText> sessions;
  std::optional<JsonArray> editDays;
  bool partial = false;
  JsonObject extra;  // Further top-level members, written last.
};

// Writes the documents of one run, each whole and atomically, all under the run's id and time.
class DocumentWriter {
 public:
  DocumentWriter(QString directory, DateTime startedAt, const ReadContext& context);

  const QString& runId() const { return runId_; }

  Result<> writeStoreDocument(StoreDocument document) const;
  // Leaves an earlier document alone unless at least two stores had active time.
  Result<> writeCrossStoreDocument(const CrossStoreActivity& activity) const;

 private:
  QString directory_;
  const ReadContext& context_;
  QString runId_;
  JsonObject header_;
};

}  // namespace tavi
