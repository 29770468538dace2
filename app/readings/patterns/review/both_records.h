#pragma once

#include <optional>
#include <span>

#include "app/model/check_in.h"
#include "app/model/day_records.h"
#include "app/model/recorded_project_day.h"
#include "app/model/workload.h"
#include "app/readings/load/workload/weekly_reading.h"

// What the user said about a week, set beside what the record shows.
namespace tavi {

enum class DeclaredDayRunShape { oneProject, moreThanOne, split, absent };
enum class DeclaredDayRunAbsence { neverPaired, tooFewWeeks };

// How many projects the record placed the work in, on the days for which the user wrote down an intention.
struct DeclaredDayRun {
  DeclaredDayRunShape shape = DeclaredDayRunShape::absent;
  std::optional<QString> text;  // Once those days fall in five different weeks.
  std::optional<DeclaredDayRunAbsence> absence;
  int declaredDays = 0;
  int weeks = 0;
  int oneProjectDays = 0;
  int multiProjectDays = 0;
  std::optional<int> medianProjects;  // Over the days with more than one.
};

// Over the week that holds the day and all before it.
DeclaredDayRun declaredDayRun(std::span<const SessionIntention> intentions,
                              std::span<const RecordedProjectDay> recordedDays, Date day);

struct BothRecordsWeek {
  std::optional<WeekQuote> fridayNote;
  std::optional<QString> nothingWrittenNote;  // Exactly when there is no Friday note.
  ReviewConfidence checkInComparison;
  RememberedRun rememberedRun;
  DeclaredDayRun declaredDayRun;
};

// Borrowed for the call.
struct BothRecordsInputs {
  std::span<const CheckIn> checkIns;  // Those of the week.
  std::span<const SessionIntention> intentions;
  std::span<const WeeklyReadingPair> readingPairs;
  std::span<const RecordedProjectDay> recordedDays;
  std::optional<RecordPairingNote> pairingNote;
  std::optional<TlxAudit> audit;
};

BothRecordsWeek buildBothRecordsWeek(const BothRecordsInputs& inputs, Date weekStart, DateTime now);

}  // namespace tavi
