#pragma once

#include "app/import/imported_history.h"
#include "base/ordered_map.h"

// Small readings of the imported history. All are pure, and a range of days includes both ends.
namespace tavi {

struct ProjectIndexEntry {
  int handsOnMinutes = 0;
  int entryCount = 0;  // The stores' entries merged into it.
  int supervisingMinutes = 0;

  bool operator==(const ProjectIndexEntry&) const = default;
};

// Elapsed minutes by project label. Nothing when no project has a label and an elapsed summary.
std::optional<OrderedMap<QString, ProjectIndexEntry>> projectIndex(const ImportedHistory& history, Date first,
                                                                   Date last);

// Each project's wall-clock minutes for each day, over all stores together, so a day may have several entries. Empty
// unless the cross-store document is current.
std::vector<ElapsedDay> crossStoreDaySplit(const ImportedHistory& history);

// The projects whose runs can be compared: nothing when several stores measured theirs apart.
std::optional<std::vector<HistoricalProject>> sessionFactsProjects(const ImportedHistory& history);

// The longest unbroken stretch of work in the history's last 30 days.
struct SessionFacts {
  int longestRunMinutes = 0;
  Date startedOn;
  QString projectLabel;
  int projectElapsedMinutes = 0;  // Hands-on plus supervising.
};

std::optional<SessionFacts> buildSessionFacts(const ImportedHistory& history);

// Why a store shows no token figures.
enum class LeverageTokenAbsence { notRecordedByTool, notReadByThisApp, importedBeforeCollected };

LeverageTokenAbsence leverageTokenAbsence(const QString& store, const ImportedHistory& history);

// What a new import would add to a document of that schema; nothing when it is current.
std::optional<QString> reimportGainPhrase(int schema);

// How often sessions of two hours or more, and of under one, ran into a compaction.
struct CompactionSplit {
  int longSessions = 0;
  int longCompacted = 0;
  int shortSessions = 0;
  int shortCompacted = 0;
  int windowDays = 0;

  bool operator==(const CompactionSplit&) const = default;
};

CompactionSplit compactionSample(const ImportedHistory& history);

struct StoreRangeTotals {
  std::int64_t promptCount = 0;
  std::int64_t toolCallCount = 0;
  std::optional<std::int64_t> subagentToolCallCount;
  std::int64_t toolCallsUndated = 0;
  std::optional<std::int64_t> subagentTranscriptsOwned;
  // Only for a store that measures them against typed prompts, over the lines that each session owns.
  std::optional<std::int64_t> handsOnMinutes;
  std::optional<std::int64_t> agentSupervisingMinutes;
};

// The sessions that ended in the range, by store id in order of first appearance.
OrderedMap<QString, StoreRangeTotals> storeRangeTotals(const ImportedHistory& history, Date first, Date last);

// What the onboarding dial draws, beside its view's own summary and colour.
struct HistoryDialInputs {
  DateTime oldest;
  DateTime now;
  std::set<Date> activeDays;
};

std::optional<HistoryDialInputs> historyDialInputs(const ImportedHistory& history, DateTime now);

}  // namespace tavi
