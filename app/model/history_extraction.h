#pragma once

#include <map>

#include "app/model/historical_session.h"
#include "app/model/history_store.h"

// The import's documents as they are loaded: one for each store, and one across stores.
namespace tavi {

// What the writers emit. The loader accepts 1 up to this, and refuses a newer document whole.
inline constexpr int kHistorySchema = 9;

inline constexpr char kHumanTurnBoundary[] = "human_turn";
inline constexpr char kNearestLineBoundary[] = "nearest_line";
inline constexpr char kTypedOncePromptBasis[] = "typed_once";
inline constexpr char kOwnedLinesBasis[] = "owned_lines";
inline constexpr char kOwnedLinesAndSubagentsBasis[] = "owned_lines_and_subagents";

enum class HistoricalImportStatus { loaded, notImported, unreadable };

struct ElapsedDay {
  Date day;
  int handsOnMinutes = 0;
  int agentSupervisingMinutes = 0;

  static std::optional<ElapsedDay> fromJson(const Json& json);
};

// A project's wall-clock time: sessions that overlap count once.
struct ProjectElapsed {
  int handsOnMinutes = 0;
  int agentSupervisingMinutes = 0;
  std::vector<ElapsedDay> days;
  std::optional<int> longestActiveRunMinutes;
  std::optional<Date> longestActiveRunStartedOn;

  static std::optional<ProjectElapsed> fromJson(const Json& json);
};

struct HistoricalProject {
  std::optional<QString> projectLabel;
  std::optional<ProjectElapsed> elapsed;
};

// How much of a day's active time lay within reach of a prompt.
struct InterleaveDay {
  Date day;
  std::int64_t activeMs = 0;
  std::int64_t nearPromptMs = 0;

  Json toJson() const;
  static std::optional<InterleaveDay> fromJson(const Json& json);
  bool operator==(const InterleaveDay&) const = default;
};

struct InterleaveSeries {
  QString window;
  std::vector<InterleaveDay> days;

  static std::optional<InterleaveSeries> fromJson(const Json& json);
};

// The member under which Codex's document counts the rollouts that could not be read, in place of `unreadableFiles`.
inline constexpr char kUnreadableRolloutFiles[] = "unreadableRolloutFiles";

// One store's document. Unless it is loaded, it carries its status and store and nothing else.
struct HistoryExtraction {
  HistoricalImportStatus status = HistoricalImportStatus::notImported;
  QString store;
  QString extractionId;
  std::optional<int> schema;
  std::vector<HistoricalSession> sessions;  // By `at`.
  std::vector<HistoricalEditDay> editDays;  // By date.
  std::vector<HistoricalProject> projects;
  std::optional<DateTime> windowOldest;
  std::optional<DateTime> windowNewest;
  std::optional<int> activeGapMinutes;
  std::optional<QString> handsOnBoundary;
  std::optional<QString> promptBasis;
  std::optional<QString> minutesBasis;
  bool interruptedRunsCounted = false;
  bool failureHoursCounted = false;
  bool compactionHoursCounted = false;
  std::optional<QString> timezone;
  std::map<QString, QString> activeTimeQuantities;
  std::optional<InterleaveSeries> interleave;
  int unplaceableEntries = 0;
  int unreadableFiles = 0;  // Of the store, that the import had to pass over.
  int unreadableFolders = 0;
  bool partial = false;
  std::optional<DateTime> generatedAt;

  bool isLoaded() const { return status == HistoricalImportStatus::loaded; }
  QString storeLabel() const { return historyStoreLabel(store); }
  // Whether its minutes were measured over the lines that each session owns.
  bool countsOwnedLines() const;
  bool hasElapsedProjects() const;

  // Never fails: a document that is no JSON, of an unknown schema, or with a value of the wrong type is unreadable.
  static HistoryExtraction parse(std::string_view utf8, const QString& store);
};

// Project time over all stores together, from the run named by `extractionId`.
struct CrossStoreProjects {
  QString extractionId;
  StoreIds stores;
  std::vector<HistoricalProject> projects;
  std::optional<InterleaveSeries> interleave;

  static std::optional<CrossStoreProjects> fromJson(const Json& json);
};

}  // namespace tavi
