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

// A document made and yet to be written: the text before its items, the items, and the text after them.
struct DocumentText {
  QString path;
  QByteArray before;
  std::vector<QByteArray> items;
  QByteArray after;

  // Replaces the earlier document whole or not at all.
  Result<> write() const;
  // The same in the two steps of a StagedFile.
  Result<StagedFile> stage() const;
  // All but `after`, which is yet to be made: see StagedFile::begin.
  Result<StagedFile> begin() const;
};

// A store's document in two steps, so that its text up to the end of the sessions can go to the disk while the members
// that follow them are still worked out.
struct StoreDocumentHead {
  DocumentText text;   // With nothing after the sessions yet.
  JsonObject members;  // The document's, with its sessions empty.
  QString sessionsKey;

  // The text before the sessions and after them once `more` is added to the members. The text before them is the
  // head's unless `more` changes a member that comes before the sessions.
  std::pair<QByteArray, QByteArray> textAroundSessionsWith(JsonObject more);
};

// Makes the documents of one run, all under the run's id and time.
class DocumentWriter {
 public:
  DocumentWriter(QString directory, DateTime startedAt, const ReadContext& context);

  const QString& runId() const { return runId_; }

  DocumentText storeDocument(StoreDocument document) const;
  StoreDocumentHead storeDocumentHead(StoreDocument document) const;
  // Nothing, so that an earlier document stays, unless at least two stores had active time.
  std::optional<DocumentText> crossStoreDocument(const CrossStoreActivity& activity) const;

 private:
  QString directory_;
  const ReadContext& context_;
  QString runId_;
  JsonObject header_;
};

}  // namespace tavi
