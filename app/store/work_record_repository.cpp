#include "app/store/work_record_repository.h"

#include "base/text.h"

namespace tavi {
namespace {

using namespace kinds;

constexpr Duration kRecentWindow = elapsedDays(90);
constexpr int kWeekWordWindowDays = 371;
constexpr char kDayFactsCache[] = "tavi_day_facts_cache";

struct StoredAssociation {
  Date date;
  DayAssociation association;

  Json toJson() const {
    return JsonObject{
        {"day", date.midnight()}, {"repository", association.repository}, {"branch", omitIfNull(association.branch)}};
  }
  static StoredAssociation fromJson(const Json& json) {
    return {json.require<Date>("day"), {json.get<QString>("repository", ""), json.get<QString>("branch")}};
  }
};

constexpr RecordKind<StoredAssociation> kDayAssociations{{"tavi_day_associations"}, byDate};

Result<> checkShape(const Json& row, const RecordShape& shape) {
  const auto wrongType = [&](const char* key) {
    return Error{fmt("A {} record's {} has the wrong type", shape.name, key)};
  };
  for (const char* key : shape.textKeys) {
    if (key && !row[key].isNull() && !row[key].isString()) return wrongType(key);
  }
  if (const char* key = shape.listKey; key && !row[key].isNull() && !row[key].isArray()) return wrongType(key);
  return {};
}

bool isRecent(Date day, Date newest) { return day.midnight() > newest.midnight() - kRecentWindow; }

// Stores the record, in place of any with its id, beside the stored ones that pass `keep`.
template <class Record, class Keep>
Result<> saveKeeping(WorkRecordRepository& repository, const RecordKind<Record>& kind, const Record& record,
                     Keep keep) {
  const auto stored = repository.readRecordsOfKind(kind);
  TAVI_TRY(stored);
  std::vector<Record> records = filtered(*stored, keep);
  records.push_back(record);
  return repository.replaceRecordsOfKind(kind, records);
}

template <class Record>
Result<> saveForGood(WorkRecordRepository& repository, const RecordKind<Record>& kind, const Record& record) {
  return saveKeeping(repository, kind, record, [](const Record&) { return true; });
}

template <class Record>
Result<> saveForDay(WorkRecordRepository& repository, const RecordKind<Record>& kind, const Record& record) {
  return saveKeeping(repository, kind, record, [&](const Record& other) { return isRecent(other.date, record.date); });
}

}  // namespace

WorkRecordRepository::WorkRecordRepository(ModelStoreFile settings, TaviStore store,
                                           std::optional<QString> quarantinedTo)
    : settings_(std::move(settings)), store_(std::move(store)), quarantinedTo_(std::move(quarantinedTo)) {}

Result<JsonArray> WorkRecordRepository::readRecordJson(const RecordShape& shape) {
  std::vector<Result<Json>> parsed;
  TAVI_TRY(RowSet::workRecords(store_.db(), shape.name).forEach([&](const QString&, std::string_view json) {
    parsed.push_back(Json::parse(json));
  }));
  JsonArray rows;
  for (const Result<Json>& row : parsed) {
    TAVI_TRY(row);
    TAVI_TRY(checkShape(*row, shape));
    if (row->isObject()) rows.push_back(*row);
  }
  return rows;
}

Result<std::vector<SessionIntention>> WorkRecordRepository::loadSessionIntentions() {
  return readRecordsOfKind(kSessionIntentions);
}

Result<std::vector<ShutdownRitual>> WorkRecordRepository::loadShutdownRituals() {
  return readRecordsOfKind(kShutdownRituals);
}

Result<std::vector<WorkSelfReport>> WorkRecordRepository::loadWorkSelfReports() {
  return readRecordsOfKind(kWorkSelfReports);
}

Result<std::vector<DayLanding>> WorkRecordRepository::loadDayLandings() { return readRecordsOfKind(kDayLandings); }

Result<std::vector<RecordPairingNote>> WorkRecordRepository::loadRecordPairingNotes() {
  return readRecordsOfKind(kRecordPairingNotes);
}

Result<std::vector<WeekWordRecord>> WorkRecordRepository::loadWeekWords() { return readRecordsOfKind(kWeekWords); }

Result<std::vector<TlxPrediction>> WorkRecordRepository::readTlxPredictions() {
  return readRecordsOfKind(kTlxPredictions);
}

Result<std::vector<TlxAudit>> WorkRecordRepository::readTlxAudits() { return readRecordsOfKind(kTlxAudits); }

Result<std::vector<TlxSelfReport>> WorkRecordRepository::loadTlxSelfReports() {
  return readRecordsOfKind(kTlxSelfReports);
}

Result<std::vector<WeeklyReadingPair>> WorkRecordRepository::loadWeeklyReadingPairs() {
  return readRecordsOfKind(kWeeklyReadingPairs);
}

Result<std::vector<RecordedProjectDay>> WorkRecordRepository::loadRecordedProjectDays() {
  return readRecordsOfKind(kRecordedProjectDays);
}

Result<std::vector<ImportWalkAnswer>> WorkRecordRepository::readImportWalkAnswers() {
  return readRecordsOfKind(kImportWalkAnswers);
}

Result<std::optional<DayAssociation>> WorkRecordRepository::readDayAssociation(Date day) {
  const auto stored = readRecordsOfKind(kDayAssociations);
  TAVI_TRY(stored);
  const StoredAssociation* const found = recordForDay(*stored, day);
  if (!found || found->association.repository.isEmpty()) return std::nullopt;
  return found->association;
}

Result<std::optional<ChronotypeLabel>> WorkRecordRepository::loadChronotypeLabel() {
  auto labels = readRecordsOfKind(kChronotypeLabel);
  TAVI_TRY(labels);
  if (labels->empty()) return std::nullopt;
  sortBy(*labels, &ChronotypeLabel::keptAt);
  return labels->back();
}

Result<> WorkRecordRepository::saveSessionIntention(const SessionIntention& intention) {
  return saveForDay(*this, kSessionIntentions, intention);
}

Result<> WorkRecordRepository::saveShutdownRitual(const ShutdownRitual& ritual) {
  return saveForDay(*this, kShutdownRituals, ritual);
}

Result<> WorkRecordRepository::saveWorkSelfReport(const WorkSelfReport& report) {
  return saveForDay(*this, kWorkSelfReports, report);
}

Result<> WorkRecordRepository::saveDayLanding(const DayLanding& landing) {
  return saveForDay(*this, kDayLandings, landing);
}

Result<> WorkRecordRepository::saveDayAssociation(Date day, const DayAssociation& association) {
  return saveForDay(*this, kDayAssociations, {day, association});
}

Result<> WorkRecordRepository::saveRecordPairingNote(const RecordPairingNote& note) {
  return saveKeeping(*this, kRecordPairingNotes, note, [&](const RecordPairingNote& other) {
    return other.weekStart != note.weekStart.weekStart() && isRecent(other.weekStart, note.weekStart);
  });
}

Result<> WorkRecordRepository::saveWeekWord(const WeekWordRecord& word) {
  return saveKeeping(*this, kWeekWords, word, [&](const WeekWordRecord& other) {
    return word.weekStart - other.weekStart < kWeekWordWindowDays;
  });
}

Result<> WorkRecordRepository::saveTlxPrediction(const TlxPrediction& prediction) {
  const auto stored = readTlxPredictions();
  TAVI_TRY(stored);
  if (tlxRecordFor(*stored, prediction.weekStart, prediction.workContextHash)) return {};
  return saveForGood(*this, kTlxPredictions, prediction);
}

Result<> WorkRecordRepository::saveTlxAudit(const TlxAudit& audit) { return saveForGood(*this, kTlxAudits, audit); }

Result<> WorkRecordRepository::saveTlxSelfReport(const TlxSelfReport& report) {
  return store_.runInTransaction([&]() -> Result<> {
    TAVI_TRY(saveForGood(*this, kTlxSelfReports, report));
    return syncWeeklyReadingPairs(report.answeredAt);
  });
}

Result<> WorkRecordRepository::syncWeeklyReadingPairs(DateTime now, std::span<const TlxWeekScores> inferredWeeks) {
  const auto pairs = loadWeeklyReadingPairs();
  TAVI_TRY(pairs);
  const auto reports = loadTlxSelfReports();
  TAVI_TRY(reports);
  return replaceRecordsOfKind(kWeeklyReadingPairs, pairWeeklyReadings(*reports, *pairs, inferredWeeks, now));
}

Result<> WorkRecordRepository::saveRecordedProjectDays(std::span<const ProjectDayFigure> figures, DateTime now) {
  const auto days = loadRecordedProjectDays();
  TAVI_TRY(days);
  const auto merged = recordProjectDays(*days, figures, now);
  if (merged == *days) return {};
  return replaceRecordsOfKind(kRecordedProjectDays, merged);
}

Result<> WorkRecordRepository::saveImportWalkAnswer(const ImportWalkAnswer& answer) {
  return saveForGood(*this, kImportWalkAnswers, answer);
}

Result<> WorkRecordRepository::saveChronotypeLabel(const ChronotypeLabel& label) {
  return replaceRecordsOfKind(kChronotypeLabel, {label});
}

Result<> WorkRecordRepository::deleteChronotypeLabel() { return replaceRecordsOfKind(kChronotypeLabel, {}); }

Result<> WorkRecordRepository::saveDeclaredStartBand(const DeclaredStartBandRecord& band) {
  return replaceRecordsOfKind(kDeclaredStartBand, {band});
}

Json WorkRecordRepository::readDayFactsCacheEntry(Date day) {
  const auto rows = store_.db().selectTexts("SELECT json FROM work_records WHERE kind = ? AND id = ?",
                                            {kDayFactsCache, placeOfDay(day).id});
  return rows && !rows->empty() ? Json::parse(rows->front()).valueOr({}) : Json();
}

Result<> WorkRecordRepository::writeDayFactsCacheEntry(Date day, const Json& entry) {
  const auto [id, at] = placeOfDay(day);
  return RowSet::workRecords(store_.db(), kDayFactsCache).put({id, at, entry});
}

}  // namespace tavi
