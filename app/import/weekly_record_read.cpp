#include "app/import/weekly_record_read.h"

#include "app/store/model_store_file.h"

namespace tavi {
namespace {

constexpr char kFailedOutcome[] = "failed";

WeeklyRecordReadState stateOf(const WeeklyReadFacts& facts) {
  using enum WeeklyRecordReadState;
  if (!facts.isEnabled()) return off;
  if (facts.isCurrentWeekRead()) return read;
  if (facts.importRunning) return reading;
  if (facts.ranForLastWeek()) return facts.lastReadFailed ? notReRead : read;
  return facts.isDue() ? reading : notReRead;
}

}  // namespace

WeeklyReadFacts WeeklyReadFacts::withSettings(const ModelStoreFile& settings) const {
  WeeklyReadFacts facts = *this;
  facts.ranForWeek = settings.valueOf(kImporterRanForWeekKey).as<DateTime>();
  facts.switchedOn = settings.valueOf(kImporterWeeklyReadEnabledKey).as<bool>().value_or(true);
  facts.lastReadFailed = settings.valueOf(kImporterWeekOutcomeKey) == Json(kFailedOutcome);
  return facts;
}

// Due until the outcome is recorded, even over documents made this week: a run that was stopped, or that ended
// before its outcome was recorded, leaves the stores it had read with fresh documents and the others unread.
bool WeeklyReadFacts::isDue() const { return isEnabled() && !importRunning && hasImportSources && !ranForLastWeek(); }

std::optional<WeeklyRecordReadResult> weeklyRecordReadState(const WeeklyReadFacts& facts) {
  if (!facts.hasHistory()) return std::nullopt;
  return WeeklyRecordReadResult{stateOf(facts), facts.importWalkDay};
}

void recordWeeklyReadOutcome(ModelStoreFile& settings, Date weekStart, bool failed) {
  settings.setValues(
      {{kImporterWeekOutcomeKey, failed ? kFailedOutcome : "read"}, {kImporterRanForWeekKey, weekStart.midnight()}});
}

}  // namespace tavi
