#pragma once

#include "app/import/imported_history.h"

// The weekly re-read of the agents' histories: its settings, and where it stands.
namespace tavi {

class ModelStoreFile;

inline constexpr char kImporterRanForWeekKey[] = "importer_ran_for_week";
inline constexpr char kImporterWeekOutcomeKey[] = "importer_week_outcome";
inline constexpr char kImporterWeeklyReadEnabledKey[] = "importer_weekly_read_enabled";

enum class WeeklyRecordReadState { reading, read, notReRead, off };

struct WeeklyRecordReadResult {
  WeeklyRecordReadState state;
  std::optional<DateTime> importWalkDay;
};

// What the state is decided from.
struct WeeklyReadFacts {
  Date today;
  bool historyLoaded = false;
  std::optional<DateTime> importWalkDay;  // When the oldest complete document was made.
  bool importRunning = false;
  bool hasImportSources = false;
  // From the settings file; see `withSettings`.
  std::optional<DateTime> ranForWeek;
  bool switchedOn = true;
  bool lastReadFailed = false;

  WeeklyReadFacts withSettings(const ModelStoreFile& settings) const;

  Date lastWeekStart() const { return today.weekStart().plusDays(-7); }
  bool hasHistory() const { return historyLoaded || ranForWeek; }
  bool isEnabled() const { return hasHistory() && switchedOn; }
  bool isCurrentWeekRead() const { return importWalkDay >= today.weekStart().midnight(); }
  bool ranForLastWeek() const { return ranForWeek == lastWeekStart().midnight(); }
  bool isDue() const;
};

// Nothing while there is no history.
std::optional<WeeklyRecordReadResult> weeklyRecordReadState(const WeeklyReadFacts& facts);

void recordWeeklyReadOutcome(ModelStoreFile& settings, Date weekStart, bool failed);

}  // namespace tavi
