#include "app/state/workload_state.h"

#include "app/account/account_services.h"
#include "app/metrics/history_index.h"
#include "app/readings/load/workload/context_workload.h"
#include "app/state/account_readings.h"
#include "app/state/check_in_state.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr auto kAuditSkippedKey = "tavi_tlx_audit_skipped_for_week";
constexpr auto kSelfReportSkippedKey = "tavi_tlx_micro_skipped_for_week";
constexpr int kFriday = 5;

template <class Record>
std::optional<Record> copyOf(const Record* record) {
  return record ? std::optional(*record) : std::nullopt;
}

// The first of the week's records that is about a project.
template <class Records>
const ElementOf<Records>* projectRecordFor(const Records& records, Date weekStart) {
  return firstWhere(records,
                    [&](const auto& record) { return record.weekStart == weekStart && record.workContextHash; });
}

bool historyReachesInto(const ImportedHistory& history, Date monday) {
  const auto oldest = history.oldestWindowEdge();
  const auto newest = history.newestWindowEdge();
  return oldest && newest && *oldest < monday.plusDays(7).midnight() && *newest >= monday.midnight();
}

}  // namespace

WorkloadState::WorkloadState(const StateServices& services, const Sources& sources)
    : StateArea(services), from_(sources) {}

std::uint64_t WorkloadState::inputsRevision() const {
  return revision() + from_.account.revision() + from_.days.revision() + from_.history.revision() +
         from_.checkIns.revision();
}

const WorkloadState::Records& WorkloadState::records() const {
  // The other areas write predictions, reading pairs and project days; this area's own writes refresh what they wrote.
  const Revision outside = from_.account.revision() + from_.days.revision() + from_.history.revision();
  if (!records_ || recordsRevision_ != outside) {
    WorkRecordRepository& store = repository();
    records_ = Records{
        .predictions = orLogged(store.read(kinds::kTlxPredictions), "Workload predictions"),
        .audits = orLogged(store.read(kinds::kTlxAudits), "Demand answers"),
        .selfReports = orLogged(store.read(kinds::kTlxSelfReports), "Workload answers"),
        .pairingNotes = orLogged(store.read(kinds::kRecordPairingNotes), "Record pairing notes"),
        .readingPairs = orLogged(store.read(kinds::kWeeklyReadingPairs), "Weekly reading pairs"),
        .recordedDays = orLogged(store.read(kinds::kRecordedProjectDays), "Recorded project days"),
    };
    recordsRevision_ = outside;
  }
  return *records_;
}

template <class Record>
void WorkloadState::refresh(std::vector<Record> Records::* list, const RecordKind<Record>& kind) {
  if (records_) (*records_).*list = orLogged(repository().read(kind), kind.shape.name);
}

std::optional<QString> WorkloadState::projectName(const QString& workContextHash) const {
  return nonBlank(from_.history.workContexts().nameFor(workContextHash));
}

std::optional<ProjectLoadFinding> WorkloadState::projectLoadFinding() const {
  const auto hotspot = findFrictionHotspot(from_.account.inferredContextWeeks());
  if (!hotspot) return std::nullopt;
  return ProjectLoadFinding{.workContext = projectName(hotspot->workContextKey).value_or(hotspot->workContextKey),
                            .hotspot = *hotspot};
}

std::optional<TlxPrediction> WorkloadState::demandPredictionThisWeek() const {
  return copyOf(tlxRecordFor(records().predictions, today().weekStart()));
}

std::optional<TlxAudit> WorkloadState::demandAuditThisWeek() const {
  return copyOf(tlxRecordFor(records().audits, today().weekStart()));
}

bool WorkloadState::demandCheckDue() const {
  const Date monday = today().weekStart();
  return today().weekday() >= kFriday && tlxRecordFor(records().predictions, monday) &&
         !tlxRecordFor(records().audits, monday) && !settingIsDay(kAuditSkippedKey, monday);
}

bool WorkloadState::demandForecastShown() const {
  // Its closing line promises Friday's question, which a "Not now" has already put off.
  const Date monday = today().weekStart();
  return tlxRecordFor(records().predictions, monday) && !demandCheckDue() && !tlxRecordFor(records().audits, monday) &&
         !settingIsDay(kAuditSkippedKey, monday);
}

std::optional<ProjectDemand> WorkloadState::projectDemandCheck() const {
  const TlxPrediction* prediction = projectRecordFor(records().predictions, today().weekStart());
  if (!prediction) return std::nullopt;
  const auto name = projectName(*prediction->workContextHash);
  if (!name) return std::nullopt;
  return ProjectDemand{*name, *prediction};
}

Result<> WorkloadState::storeAudit(const TlxPrediction& prediction, TlxAuditVerdict verdict) {
  return repository().write(kinds::kTlxAudits, TlxAudit{.weekStart = prediction.weekStart,
                                                        .verdict = verdict,
                                                        .auditedAt = now(),
                                                        .workContextHash = prediction.workContextHash});
}

Result<> WorkloadState::recordDemandAnswer(TlxAuditVerdict verdict) {
  const auto prediction = demandPredictionThisWeek();
  if (!prediction) return {};
  TAVI_TRY(storeAudit(*prediction, verdict));
  refresh(&Records::audits, kinds::kTlxAudits);
  lastDemandAnswer_ = DemandAnswer{*prediction, verdict};
  notifyListeners();
  return {};
}

Result<> WorkloadState::recordProjectDemandAnswer(TlxAuditVerdict verdict) {
  const auto project = projectDemandCheck();
  if (!project) return {};
  TAVI_TRY(storeAudit(project->prediction, verdict));
  refresh(&Records::audits, kinds::kTlxAudits);
  notifyListeners();
  return {};
}

Result<> WorkloadState::skipDemandCheckThisWeek() {
  return changeSetting(kAuditSkippedKey, today().weekStart().midnight());
}

void WorkloadState::clearLastDemandAnswer() {
  if (std::exchange(lastDemandAnswer_, std::nullopt)) notifyListeners();
}

TlxAnswerCounts WorkloadState::countTlxAnswers() const {
  return {.selfReports = int(records().selfReports.size()), .audits = int(records().audits.size())};
}

const TlxWeekScores* WorkloadState::currentWeekTlxSync() const {
  return currentWeekScores(from_.account.inferredWeeks(), today());
}

std::optional<ProjectWorkload> WorkloadState::projectWorkloadReading() const {
  const TlxWeekScores* week = currentWeekTlxSync();
  if (!week) return std::nullopt;
  const auto reading = tlxContextCheck(from_.account.inferredContextWeeks(), week->weekStart, records().selfReports);
  if (!reading) return std::nullopt;
  const auto name = projectName(reading->workContextKey);
  if (!name) return std::nullopt;
  return ProjectWorkload{*name, reading->workContextKey, reading->scores};
}

bool WorkloadState::workloadCheckDue() const {
  const TlxWeekScores* week = currentWeekTlxSync();
  if (!week || settingIsDay(kSelfReportSkippedKey, today().weekStart())) return false;
  // One answer a week: after a project's, the whole week is not asked about again.
  return !firstWhere(records().selfReports,
                     [&](const TlxSelfReport& report) { return report.weekStart == week->weekStart; });
}

Result<> WorkloadState::storeSelfReport(Date weekStart, const std::optional<QString>& workContextHash,
                                        const std::map<TlxSubscale, int>& answers) {
  const TlxSelfReport report{
      .weekStart = weekStart, .workContextHash = workContextHash, .scores = answers, .answeredAt = now()};
  // A report without every scale would be stored, and then never read back.
  if (!report.isComplete()) return Error{"Every scale needs an answer."};
  TAVI_TRY(repository().writeTlxSelfReport(report));
  refresh(&Records::selfReports, kinds::kTlxSelfReports);
  refresh(&Records::readingPairs, kinds::kWeeklyReadingPairs);
  notifyListeners();
  if (!isSyncing()) return {};
  uploads_.start([this, report]() -> Task<> {
    const auto userId = co_await account().session.readUserId();
    if (!userId) co_return;
    const auto sent =
        co_await account().weeklyMetrics.uploadWeeklyScores(*userId, report.weekScores(), report.workContextHash);
    if (!sent) logLine("[workload] answer not sent: {}", describeErrorKind(sent.error()));
  });
  return {};
}

Result<> WorkloadState::saveWorkloadAnswers(const std::map<TlxSubscale, int>& answers) {
  const TlxWeekScores* week = currentWeekTlxSync();
  if (!week) return {};
  return storeSelfReport(week->weekStart, std::nullopt, answers);
}

Result<> WorkloadState::saveProjectWorkloadAnswers(const std::map<TlxSubscale, int>& answers) {
  const auto project = projectWorkloadReading();
  if (!project) return {};
  return storeSelfReport(project->scores.weekStart, project->workContextHash, answers);
}

Result<> WorkloadState::skipWorkloadCheckThisWeek() {
  return changeSetting(kSelfReportSkippedKey, today().weekStart().midnight());
}

std::optional<HistoricalWorkloadRetrospective> WorkloadState::workloadWeeks() const {
  if (calibrated()) return std::nullopt;
  return historicalWorkloadRetrospective(true, from_.account.inferredContextWeeks());
}

WorkloadState::WeekAnswers WorkloadState::answersOfWeek(Date monday) const {
  const Records& stored = records();
  return {.prediction = copyOf(tlxRecordFor(stored.predictions, monday)),
          .audit = copyOf(tlxRecordFor(stored.audits, monday)),
          .selfReport = copyOf(tlxRecordFor(stored.selfReports, monday))};
}

const BothRecordsWeek& WorkloadState::lastWeekBothRecords() const {
  const Date monday = today().weekStart().plusDays(-7);
  return lastWeek_.get(inputsRevision(), monday, [&] {
    const Records& stored = records();
    const ImportedHistory& history = from_.history.importedHistory();
    const BothRecordsInputs inputs{
        .checkIns = from_.checkIns.between(monday, monday.plusDays(6)),
        .intentions = from_.days.intentions(),
        .readingPairs = stored.readingPairs,
        .recordedDays = stored.recordedDays,
        .pairingNote = lastWeekPairingNote(),
        .audit = copyOf(tlxRecordFor(stored.audits, monday)),
        .selfReport = copyOf(tlxRecordFor(stored.selfReports, monday)),
        .inferredScores = copyOf(firstWhere(from_.account.inferredWeeks(),
                                            [&](const TlxWeekScores& week) { return week.weekStart == monday; })),
        .sessions = HistoryIndex::of(history).sessionsInWeek(monday),
        .historyCoversWeek = historyReachesInto(history, monday),
    };
    return buildBothRecordsWeek(inputs, monday, now());
  });
}

std::optional<RecordPairingNote> WorkloadState::lastWeekPairingNote() const {
  const Date monday = today().weekStart().plusDays(-7);
  return copyOf(
      firstWhere(records().pairingNotes, [&](const RecordPairingNote& note) { return note.weekStart == monday; }));
}

Result<> WorkloadState::saveRecordPairingNote(const QString& words) {
  const QString trimmed = trim(words);
  if (trimmed.isEmpty()) return {};
  // Under the week that the review compares, where that week's quote looks for it.
  const RecordPairingNote note{.weekStart = today().weekStart().plusDays(-7), .words = trimmed, .notedAt = now()};
  TAVI_TRY(repository().write(kinds::kRecordPairingNotes, note));
  refresh(&Records::pairingNotes, kinds::kRecordPairingNotes);
  notifyListeners();
  return {};
}

}  // namespace tavi
