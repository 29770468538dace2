#pragma once

#include <array>
#include <map>

#include "app/metrics/trends/historical_workload.h"
#include "app/model/inferred_workload.h"
#include "app/readings/load/workload/context_workload.h"
#include "app/readings/patterns/review/both_records.h"
#include "app/state/state_area.h"
#include "base/memo.h"
#include "base/task.h"

namespace tavi {

template <class Record>
struct RecordKind;

class AccountReadings;
class CheckInState;
class DayState;
class HistoryState;

// A prediction for one project, with the name the user knows it by.
struct ProjectDemand {
  QString projectName;
  TlxPrediction prediction;
};

// The inferred workload of the one project that held the week.
struct ProjectWorkload {
  QString projectName;
  QString workContextHash;
  TlxWeekScores scores;
};

// The latest whole-week answer to the demand check.
struct DemandAnswer {
  TlxPrediction prediction;
  TlxAuditVerdict verdict = TlxAuditVerdict::right;
};

// The weekly workload questionnaire around the Dashboard's checks: the demand band predicted for the week and the
// user's verdict on it, the workload inferred for the week and the user's correction of it, and last week's two
// records side by side with the user's note on them. Each kind of stored record is read again only after the store
// says it may have changed, by any writer or by an erasure, so the due tests read no database.
class WorkloadState final : public StateArea {
 public:
  struct Sources {
    const AccountReadings& account;
    const CheckInState& checkIns;
    const HistoryState& history;
    const DayState& days;
  };

  WorkloadState(const StateServices& services, const Sources& sources);

  // The demand check.
  std::optional<TlxPrediction> demandPredictionThisWeek() const;
  std::optional<TlxAudit> demandAuditThisWeek() const;
  // From Friday, while this week's prediction has neither a verdict nor a "Not now".
  bool demandCheckDue() const;
  // From Monday to Thursday, and never after the week's check was answered or put off.
  bool demandForecastShown() const;
  // This week's project prediction whose project has a name; the check and the forecast read the same one.
  std::optional<ProjectDemand> projectDemandCheck() const;
  std::optional<ProjectDemand> projectDemandForecast() const { return projectDemandCheck(); }
  // Stores nothing when the week has no prediction. A whole-week answer is held as the last demand answer.
  Result<> recordDemandAnswer(TlxAuditVerdict verdict);
  Result<> recordProjectDemandAnswer(TlxAuditVerdict verdict);
  Result<> skipDemandCheckThisWeek();
  // Of this run of the app only.
  const std::optional<DemandAnswer>& lastDemandAnswer() const { return lastDemandAnswer_; }
  void clearLastDemandAnswer();

  // The workload check.
  TlxAnswerCounts countTlxAnswers() const;
  bool calibrated() const { return tlxIsCalibrated(countTlxAnswers()); }
  // The inferred scores that the check shows; null when the account has none for this week.
  const TlxWeekScores* currentWeekTlxSync() const;
  // The project that held the week, while its own reading has no answer.
  std::optional<ProjectWorkload> projectWorkloadReading() const;
  // While the week's reading has no answer for any context and was not put off.
  bool workloadCheckDue() const;
  // Store a self-report for the reading's week in place of one of the same week and context, and send it to the
  // account without waiting when the user syncs. Nothing without a reading; an error without an answer for every scale.
  Result<> saveWorkloadAnswers(const std::map<TlxSubscale, int>& answers);
  Result<> saveProjectWorkloadAnswers(const std::map<TlxSubscale, int>& answers);
  Result<> skipWorkloadCheckThisWeek();
  // The imported weeks as read so far; nothing once three answers calibrate the reading.
  std::optional<HistoricalWorkloadRetrospective> workloadWeeks() const;

  // What the user answered of one week, each for the week as a whole: the demand predicted for it, the verdict on
  // that prediction, and the workload self-report.
  struct WeekAnswers {
    std::optional<TlxPrediction> prediction;
    std::optional<TlxAudit> audit;
    std::optional<TlxSelfReport> selfReport;
  };
  WeekAnswers answersOfWeek(Date monday) const;

  // Last week, the one the Monday Review compares.
  const BothRecordsWeek& lastWeekBothRecords() const;
  // The user's note on last week, if any.
  std::optional<RecordPairingNote> lastWeekPairingNote() const;
  // Files the trimmed words under last week's Monday, in place of an earlier note on that week. Blank words store
  // nothing.
  Result<> saveRecordPairingNote(const QString& words);

  // The work context where friction gathers across the account's weeks by context, under the name the user gave it
  // (its key while it has none).
  std::optional<ProjectLoadFinding> projectLoadFinding() const;

  // Changes with this area and with every area that it reads, so that it keys what is derived from its values.
  std::uint64_t inputsRevision() const;

 private:
  struct Records {
    std::vector<TlxPrediction> predictions;
    std::vector<TlxAudit> audits;
    std::vector<TlxSelfReport> selfReports;
    std::vector<RecordPairingNote> pairingNotes;
    std::vector<WeeklyReadingPair> readingPairs;
    std::vector<RecordedProjectDay> recordedDays;
  };
  using Revision = std::uint64_t;

  // One week's predictions, verdicts and self-reports, read by themselves, so that what the due tests read does not
  // grow with the years of records.
  struct WeekRecords {
    std::vector<TlxPrediction> predictions;
    std::vector<TlxAudit> audits;
    std::vector<TlxSelfReport> selfReports;
  };

  const Records& records() const;
  const WeekRecords& recordsOfWeek(Date monday) const;
  // Reads the kind again when the store says that it may have changed since it was last read.
  template <class Record>
  void readIfChanged(std::vector<Record> Records::* list, const RecordKind<Record>& kind, const char* what) const;
  std::optional<QString> projectName(const QString& workContextHash) const;
  Result<> storeSelfReport(Date weekStart, const std::optional<QString>& workContextHash,
                           const std::map<TlxSubscale, int>& answers);
  Result<> storeAudit(const TlxPrediction& prediction, TlxAuditVerdict verdict);

  Sources from_;
  std::optional<DemandAnswer> lastDemandAnswer_;
  mutable Records records_;
  mutable std::optional<Revision> allReadAt_;   // The store's revision of every kind when `records_` was checked.
  mutable std::map<QString, Revision> readAt_;  // By kind, the store's revision of what `records_` holds.
  mutable Revision recordsRevision_ = 0;        // Changes with every kind that is read again.
  // This week's and the week that the workload check asks about, each with the store's revisions of its kinds.
  mutable std::map<Date, std::pair<std::array<Revision, 3>, WeekRecords>> weeks_;
  mutable Memo<BothRecordsWeek, Revision, Revision, Date> lastWeek_;
  TaskScope uploads_;
};

}  // namespace tavi
