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
#include "base/lists.h"

namespace tavi {

// The open journal: owns the settings file and the database for the life of the process, and keeps the typed work
// records. It caches none: every read goes to the database, oldest first, and every write is one transaction.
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

  // Every record of the kind. A row that makes no record is skipped; one that is not JSON, or not of the kind's
  // shape, fails the read.
  template <class Record>
  Loaded<Record> read(const RecordKind<Record>& kind) {
    const auto rows = readRecordJson(kind.shape);
    TAVI_TRY(rows);
    return *Json(*rows).as<std::vector<Record>>();
  }

  // Those of the kind placed at the time, as a week's records are at its Monday's midnight, read without the rest, in
  // the order in which they were first stored.
  template <class Record>
  Loaded<Record> readAt(const RecordKind<Record>& kind, DateTime at) {
    const auto rows = readRecordJson(kind.shape, at);
    TAVI_TRY(rows);
    return *Json(*rows).as<std::vector<Record>>();
  }

  // Stores the record in place of any with its id, beside the stored ones that the kind keeps.
  template <class Record>
  Result<> write(const RecordKind<Record>& kind, const Record& record) {
    if constexpr (requires(const Json& json) { Record::fromJson(json); }) {
      if (kind.keeps) return writeKeeping(kind, record);
    }
    return writeAll(kind, {record});
  }

  // In place of every stored record of the kind. Of two records with one id, the later stays.
  template <class Record>
  Result<> writeAll(const RecordKind<Record>& kind, const std::vector<Record>& records) {
    const auto rowOf = [&](const Record& record) {
      const auto [id, at] = kind.placeOf(record);
      return WorkRecordRow{id, at, record};
    };
    // Also after a failure, or inside a transaction that is later undone: a reader then reads the same rows again.
    store_.workRecordsWritten(kind.shape.name);
    return RowSet::workRecords(store_.db(), kind.shape.name).replace(mapped(records, rowOf));
  }

  // Changes whenever the records of the kind may have changed, by a write or by an erasure of the store.
  template <class Record>
  std::uint64_t revisionOf(const RecordKind<Record>& kind) const {
    return store_.workRecordsRevision(kind.shape.name);
  }
  // The same for every kind together.
  std::uint64_t revisionOfAll() const { return store_.workRecordsRevision(); }

  // The repository that the user chose for a day, kept as the day records are.
  Result<std::optional<DayAssociation>> readDayAssociation(Date day);
  Result<> writeDayAssociation(Date day, const DayAssociation& association);

  // The first prediction for a week and work context stays.
  Result<> writeTlxPrediction(const TlxPrediction& prediction);
  // Pairs the weekly readings anew in the same transaction.
  Result<> writeTlxSelfReport(const TlxSelfReport& report);

  // Worked out anew, whole, from what is stored and what is given.
  Result<> syncWeeklyReadingPairs(DateTime now, std::span<const TlxWeekScores> inferredWeeks = {});
  Result<> writeRecordedProjectDays(std::span<const ProjectDayFigure> figures, DateTime now);

  // The latest kept, if any.
  Result<std::optional<ChronotypeLabel>> readChronotypeLabel();

  // One row a day, read and written alone. Null when the day has none, or none that can be read.
  Json readDayFactsCacheEntry(Date day);
  Result<> writeDayFactsCacheEntry(Date day, const Json& entry);

 private:
  Result<JsonArray> readRecordJson(const RecordShape& shape, std::optional<DateTime> at = {});

  template <class Record>
  Result<> writeKeeping(const RecordKind<Record>& kind, const Record& record) {
    const auto stored = read(kind);
    TAVI_TRY(stored);
    std::vector<Record> records = filtered(*stored, [&](const Record& other) { return kind.keeps(other, record); });
    records.push_back(record);
    return writeAll(kind, records);
  }

  ModelStoreFile settings_;
  TaviStore store_;
  std::optional<QString> quarantinedTo_;
};

}  // namespace tavi
