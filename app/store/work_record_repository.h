#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "app/model/day_association.h"
#include "app/store/model_store_file.h"
#include "app/store/preferences.h"
#include "app/store/record_kinds.h"
#include "app/store/tables/row_set.h"
#include "app/store/tavi_store.h"

namespace tavi {

// The open journal: owns the settings file and the database for the life of the process, and keeps the typed work
// records. It caches none: every load reads the database, oldest first, and every save is one transaction.
// Main thread only.
class WorkRecordRepository {
 public:
  template <class Record>
  using Loaded = Result<std::vector<Record>>;

  WorkRecordRepository(ModelStoreFile settings, TaviStore store, std::optional<QString> quarantinedTo = {});
  WorkRecordRepository(const WorkRecordRepository&) = delete;

  ModelStoreFile& settings() { return settings_; }
  Preferences preferences() { return Preferences(settings_); }
  TaviStore& store() { return store_; }

  // Where an unreadable database was moved while this one was being opened.
  const std::optional<QString>& quarantinedTo() const { return quarantinedTo_; }

  // A row that makes no record is skipped; one that is not JSON, or not of the kind's shape, fails the read.
  template <class Record>
  Loaded<Record> readRecordsOfKind(const RecordKind<Record>& kind) {
    const auto rows = readRecordJson(kind.shape);
    TAVI_TRY(rows);
    return *Json(*rows).as<std::vector<Record>>();
  }

  // Of two records with one id, the later stays.
  template <class Record>
  Result<> replaceRecordsOfKind(const RecordKind<Record>& kind, const std::vector<Record>& records) {
    const auto rowOf = [&](const Record& record) {
      const auto [id, at] = kind.placeOf(record);
      return WorkRecordRow{id, at, record};
    };
    return RowSet::workRecords(store_.db(), kind.shape.name).replace(mapped(records, rowOf));
  }

  // One record a day; a save drops those 90 days or more before it.
  Loaded<SessionIntention> loadSessionIntentions();
  Loaded<ShutdownRitual> loadShutdownRituals();
  Loaded<WorkSelfReport> loadWorkSelfReports();
  Loaded<DayLanding> loadDayLandings();
  Result<std::optional<DayAssociation>> readDayAssociation(Date day);
  Result<> saveSessionIntention(const SessionIntention& intention);
  Result<> saveShutdownRitual(const ShutdownRitual& ritual);
  Result<> saveWorkSelfReport(const WorkSelfReport& report);
  Result<> saveDayLanding(const DayLanding& landing);
  Result<> saveDayAssociation(Date day, const DayAssociation& association);

  // One record a week; a save drops the notes 90 days or more before it, or the words 53 weeks or more before it.
  Loaded<RecordPairingNote> loadRecordPairingNotes();
  Loaded<WeekWordRecord> loadWeekWords();
  Result<> saveRecordPairingNote(const RecordPairingNote& note);
  Result<> saveWeekWord(const WeekWordRecord& word);

  // One record for each week and work context. The first prediction stays; the others give way to a later one, and a
  // self-report pairs the weekly readings anew.
  Loaded<TlxPrediction> readTlxPredictions();
  Loaded<TlxAudit> readTlxAudits();
  Loaded<TlxSelfReport> loadTlxSelfReports();
  Result<> saveTlxPrediction(const TlxPrediction& prediction);
  Result<> saveTlxAudit(const TlxAudit& audit);
  Result<> saveTlxSelfReport(const TlxSelfReport& report);

  // Worked out anew, whole, from what is stored and what is given.
  Loaded<WeeklyReadingPair> loadWeeklyReadingPairs();
  Loaded<RecordedProjectDay> loadRecordedProjectDays();
  Result<> syncWeeklyReadingPairs(DateTime now, std::span<const TlxWeekScores> inferredWeeks = {});
  Result<> saveRecordedProjectDays(std::span<const ProjectDayFigure> figures, DateTime now);

  // One answer for each beat.
  Loaded<ImportWalkAnswer> readImportWalkAnswers();
  Result<> saveImportWalkAnswer(const ImportWalkAnswer& answer);

  // At most one of each.
  Result<std::optional<ChronotypeLabel>> loadChronotypeLabel();
  Result<> saveChronotypeLabel(const ChronotypeLabel& label);
  Result<> deleteChronotypeLabel();
  Result<> saveDeclaredStartBand(const DeclaredStartBandRecord& band);

  // One row a day, read and written alone. Null when the day has none, or none that can be read.
  Json readDayFactsCacheEntry(Date day);
  Result<> writeDayFactsCacheEntry(Date day, const Json& entry);

 private:
  Result<JsonArray> readRecordJson(const RecordShape& shape);

  ModelStoreFile settings_;
  TaviStore store_;
  std::optional<QString> quarantinedTo_;
};

}  // namespace tavi
