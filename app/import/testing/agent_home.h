#pragma once

#include "app/import/run/history_import_runner.h"

// The agents' own files, written into the scratch home where an import looks for them. Each writer throws when it
// cannot write, and gives the file's path.
namespace tavi {

QByteArray jsonLines(const JsonArray& lines);

// Below Claude Code's projects folder: "project/session.jsonl".
QString writeClaudeFile(const QString& relative, const QByteArray& bytes);
// Below Codex's home: "sessions/rollout.jsonl". A name that ends in ".zst" is compressed.
QString writeCodexFile(const QString& relative, const QByteArray& bytes);
// Below VS Code's user folder: "workspaceStorage/a/chatSessions/chat.json".
QString writeVsCodeFile(const QString& relative, const QByteArray& bytes);

// Each header has the members composerId, createdAt, lastUpdatedAt, isSubagent and value; the bubbles are the values by
// their key. The rows stay in the write-ahead log, as they do while Cursor runs.
QString writeCursorDatabase(const JsonArray& headers, const JsonObject& bubbles);

// For each of the days up to `lastDay`, and each of the four agents, one session of three prompts and three tool calls:
// Claude Code at 9:00 in "ledger-api", Codex at 11:00 in "storefront", Cursor at 14:00 in "infra" and VS Code at 16:00
// in "docs-site", where there is also one edit. The default is enough to count as a substantial history.
void writeSampleHistories(Date lastDay, int days = 10);

// Claude Code alone over the days up to `lastDay`: on most weekdays and a few weekend days one session in
// "ledger-api" of 1 to 12 prompts, starting between 8:00 and 18:00. The days differ, and do so the same way each time.
void writeYearOfClaudeSessions(Date lastDay, int days = 365);

// A runner for all four stores.
HistoryImportRunner runnerForAllStores();

// Runs an import of the one store and gives its document, or null. The events go to `events`.
Json importDocument(HistoryStore store, std::vector<ImportEvent>* events = nullptr);

// The object with only the members that `like` has, for comparing it with `like`. A missing member reads as null.
Json membersLike(const Json& object, const Json& like);

}  // namespace tavi

#define EXPECT_MEMBERS(object, ...) EXPECT_EQ(::tavi::membersLike(object, __VA_ARGS__), __VA_ARGS__)
