#pragma once

#include <optional>
#include <span>

#include "app/import/imported_history.h"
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

// One subject of the week: what the user said of it beside what the record holds, and a line for each thing the record
// lacks there.
struct BothRecordsRow {
  QString label;
  QString said;
  QString recorded;
  std::vector<QString> notes;

  bool operator==(const BothRecordsRow&) const = default;
};

struct BothRecordsWeek {
  std::vector<BothRecordsRow> rows;  // Only subjects the user said something about, in display order.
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
  std::optional<TlxSelfReport> selfReport;      // The whole week's.
  std::optional<TlxWeekScores> inferredScores;  // What the account read from the shape of the week.
  std::span<const HistoricalSession> sessions;  // Those of the week in the imported history.
  bool historyCoversWeek = false;               // A store's window reaches into the week.
};

// The rows of the week that holds the day, in display order: the workload, the check-ins, then the days' intentions.
std::vector<BothRecordsRow> bothRecordsRows(const BothRecordsInputs& inputs, Date weekStart);

BothRecordsWeek buildBothRecordsWeek(const BothRecordsInputs& inputs, Date weekStart, DateTime now);

}  // namespace tavi
