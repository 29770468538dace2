#pragma once

#include "app/import/imported_history.h"

// Imported histories made in memory, for tests and benchmarks of whatever reads them.
namespace tavi {

// A session with all the figures that an import gives, consistent with each other:
//
//   historyOf({sessionOf({.start = "2025-03-03T09:00"_at, .minutes = 90, .project = "storefront"}), …})
//
// It is active throughout, and its prompts and tool calls are spread evenly. The result is a plain record to adjust.
struct SessionSketch {
  DateTime start;
  int minutes = 30;
  int prompts = 5;
  std::optional<int> handsOnMinutes;  // The first part of the session; a third unless given.
  int toolCalls = 0;
  int failures = 0;
  int compactions = 0;
  std::optional<QString> project = "ledger-api";
  QString store = "claude_code";
};

HistoricalSession sessionOf(const SessionSketch& sketch);

// A loaded document with the flags that today's import writes for the store. Its window, projects and interleave
// follow from the sessions.
HistoryExtraction extractionOf(const QString& store, std::vector<HistoricalSession> sessions);

// One such document for each of the sessions' stores, and the cross-store document when there are two.
std::shared_ptr<const ImportedHistory> historyOf(const std::vector<HistoricalSession>& sessions);

// A heavy user's year of Claude Code and Codex that ends on `lastDay`. The same arguments give the same history.
std::shared_ptr<const ImportedHistory> syntheticYear(Date lastDay, int sessions = 3000, int days = 365);

}  // namespace tavi
