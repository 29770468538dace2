#include "app/state/workload_state.h"

#include "app/account/account_services.h"
#include "app/metrics/history_index.h"
#include "app/readings/load/workload/context_workload.h"
#include "app/state/account_readings.h"
#include "app/state/check_in_state.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/store/work_record_repository.h"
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
  const Revision all = repository().revisionOfAll();
  if (allReadAt_ == all) return records_;
  allReadAt_ = all;
  readIfChanged(&Records::predictions, kinds::kTlxPredictions, "Workload predictions");
  readIfChanged(&Records::audits, kinds::kTlxAudits, "Demand answers");
  readIfChanged(&Records::selfReports, kinds::kTlxSelfReports, "Workload answers");
  readIfChanged(&Records::pairingNotes, kinds::kRecordPairingNotes, "Record pairing notes");
  readIfChanged(&Records::readingPairs, kinds::kWeeklyReadingPairs, "Weekly reading pairs");
  readIfChanged(&Records::recordedDays, kinds::kRecordedProjectDays, "Recorded project days");
  return records_;
}

template <class Record>
void WorkloadState::readIfChanged(std::vector<Record> Records::* list, const RecordKind<Record>& kind,
                                  const char* what) const {
  WorkRecordRepository& store = repository();
  const Revision now = store.revisionOf(kind);
  const auto [read, first] = readAt_.try_emplace(kind.shape.name, now);
  if (!first && read->second == now) return;
  read->second = now;
  records_.*list = orLogged(store.read(kind), what);
  ++recordsRevision_;
}

const WorkloadState::WeekRecords& WorkloadState::recordsOfWeek(Date monday) const {
  constexpr std::size_t kWeeksKept = 2;
  WorkRecordRepository& store = repository();
  const std::array revisions{store.revisionOf(kinds::kTlxPredictions), store.revisionOf(kinds::kTlxAudits),
                             store.revisionOf(kinds::kTlxSelfReports)};
  if (const auto found = weeks_.find(monday); found != weeks_.end() && found->second.first == revisions)
    return found->second.second;
  if (weeks_.size() >= kWeeksKept) weeks_.clear();
  const DateTime at = monday.midnight();
  auto& [readAt, week] = weeks_[monday];
  readAt = revisions;
  week = {.predictions = orLogged(store.readAt(kinds::kTlxPredictions, at), "Workload predictions"),
          .audits = orLogged(store.readAt(kinds::kTlxAudits, at), "Demand answers"),
          .selfReports = orLogged(store.readAt(kinds::kTlxSelfReports, at), "Workload answers")};
  return week;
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
  const Date monday = today().weekStart();
  return copyOf(tlxRecordFor(recordsOfWeek(monday).predictions, monday));
}

std::optional<TlxAudit> WorkloadState::demandAuditThisWeek() const {
  const Date monday = today().weekStart();
  return copyOf(tlxRecordFor(recordsOfWeek(monday).audits, monday));
}

bool WorkloadState::demandCheckDue() const {
  const Date monday = today().weekStart();
  const WeekRecords& week = recordsOfWeek(monday);
  return today().weekday() >= kFriday && tlxRecordFor(week.predictions, monday) && !tlxRecordFor(week.audits, monday) &&
         !settingIsDay(kAuditSkippedKey, monday);
}

bool WorkloadState::demandForecastShown() const {
  // Its closing line promises Friday's question, which a "Not now" has already put off.
  const Date monday = today().weekStart();
  const WeekRecords& week = recordsOfWeek(monday);
  return tlxRecordFor(week.predictions, monday) && !demandCheckDue() && !tlxRecordFor(week.audits, monday) &&
         !settingIsDay(kAuditSkippedKey, monday);
}

std::optional<ProjectDemand> WorkloadState::projectDemandCheck() const {
  const Date monday = today().weekStart();
  const TlxPrediction* prediction = projectRecordFor(recordsOfWeek(monday).predictions, monday);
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
  lastDemandAnswer_ = DemandAnswer{*prediction, verdict};
  notifyListeners();
  return {};
}

Result<> WorkloadState::recordProjectDemandAnswer(TlxAuditVerdict verdict) {
  const auto project = projectDemandCheck();
  if (!project) return {};
  TAVI_TRY(storeAudit(project->prediction, verdict));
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
  return recordsOfWeek(week->weekStart).selfReports.empty();
}

Result<> WorkloadState::storeSelfReport(Date weekStart, const std::optional<QString>& workContextHash,
                                        const std::map<TlxSubscale, int>& answers) {
  const TlxSelfReport report{
      .weekStart = weekStart, .workContextHash = workContextHash, .scores = answers, .answeredAt = now()};
  // A report without every scale would be stored, and then never read back.
  if (!report.isComplete()) return Error{"Every scale needs an answer."};
  TAVI_TRY(repository().writeTlxSelfReport(report));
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
  const Records& stored = records();
  return lastWeek_.get(inputsRevision(), recordsRevision_, monday, [&] {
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
  notifyListeners();
  return {};
}

}  // namespace tavi
