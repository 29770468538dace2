#include "app/store/work_record_repository.h"

#include "app/store/tables/time_text.h"
#include "base/text.h"

namespace tavi {
namespace {

using namespace kinds;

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

constexpr RecordKind<StoredAssociation> kDayAssociations{{"tavi_day_associations"}, byDate, keepsRecentDays};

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

}  // namespace

WorkRecordRepository::WorkRecordRepository(ModelStoreFile settings, TaviStore store,
                                           std::optional<QString> quarantinedTo)
    : settings_(std::move(settings)), store_(std::move(store)), quarantinedTo_(std::move(quarantinedTo)) {}

Result<JsonArray> WorkRecordRepository::readRecordJson(const RecordShape& shape, std::optional<DateTime> at) {
  std::vector<Result<Json>> parsed;
  if (at) {
    // An order by id would have the planner walk every row of the kind along the primary key.
    TAVI_TRY(store_.db().forEachRow("SELECT json FROM work_records WHERE kind = ? AND at = ?",
                                    {shape.name, timeText(*at)},
                                    [&](const SqlRow& row) { parsed.push_back(Json::parse(row.bytes(0))); }));
  } else {
    TAVI_TRY(RowSet::workRecords(store_.db(), shape.name).forEach([&](const QString&, std::string_view json) {
      parsed.push_back(Json::parse(json));
    }));
  }
  JsonArray rows;
  for (const Result<Json>& row : parsed) {
    TAVI_TRY(row);
    TAVI_TRY(checkShape(*row, shape));
    if (row->isObject()) rows.push_back(*row);
  }
  return rows;
}

Result<std::optional<DayAssociation>> WorkRecordRepository::readDayAssociation(Date day) {
  const auto stored = read(kDayAssociations);
  TAVI_TRY(stored);
  const StoredAssociation* const found = recordForDay(*stored, day);
  if (!found || found->association.repository.isEmpty()) return std::nullopt;
  return found->association;
}

Result<std::optional<ChronotypeLabel>> WorkRecordRepository::readChronotypeLabel() {
  auto labels = read(kChronotypeLabel);
  TAVI_TRY(labels);
  if (labels->empty()) return std::nullopt;
  sortBy(*labels, &ChronotypeLabel::keptAt);
  return labels->back();
}

Result<> WorkRecordRepository::writeDayAssociation(Date day, const DayAssociation& association) {
  return write(kDayAssociations, {day, association});
}

Result<> WorkRecordRepository::writeTlxPrediction(const TlxPrediction& prediction) {
  const auto stored = read(kTlxPredictions);
  TAVI_TRY(stored);
  if (tlxRecordFor(*stored, prediction.weekStart, prediction.workContextHash)) return {};
  return write(kTlxPredictions, prediction);
}

Result<> WorkRecordRepository::writeTlxSelfReport(const TlxSelfReport& report) {
  return store_.runInTransaction([&]() -> Result<> {
    TAVI_TRY(write(kTlxSelfReports, report));
    return syncWeeklyReadingPairs(report.answeredAt);
  });
}

Result<> WorkRecordRepository::syncWeeklyReadingPairs(DateTime now, std::span<const TlxWeekScores> inferredWeeks) {
  const auto pairs = read(kWeeklyReadingPairs);
  TAVI_TRY(pairs);
  const auto reports = read(kTlxSelfReports);
  TAVI_TRY(reports);
  return writeAll(kWeeklyReadingPairs, pairWeeklyReadings(*reports, *pairs, inferredWeeks, now));
}

Result<> WorkRecordRepository::writeRecordedProjectDays(std::span<const ProjectDayFigure> figures, DateTime now) {
  const auto days = read(kRecordedProjectDays);
  TAVI_TRY(days);
  const auto merged = recordProjectDays(*days, figures, now);
  if (merged == *days) return {};
  return writeAll(kRecordedProjectDays, merged);
}

Json WorkRecordRepository::readDayFactsCacheEntry(Date day) {
  const auto rows = store_.db().selectTexts("SELECT json FROM work_records WHERE kind = ? AND id = ?",
                                            {kDayFactsCache, placeOfDay(day).id});
  return rows && !rows->empty() ? Json::parse(rows->front()).valueOr({}) : Json();
}

Result<> WorkRecordRepository::writeDayFactsCacheEntry(Date day, const Json& entry) {
  const auto [id, at] = placeOfDay(day);
  store_.workRecordsWritten(kDayFactsCache);
  return RowSet::workRecords(store_.db(), kDayFactsCache).put({id, at, entry});
}

}  // namespace tavi
