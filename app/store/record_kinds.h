#pragma once

#include <QString>

#include <array>

#include "app/model/chronotype.h"
#include "app/model/day_records.h"
#include "app/model/recorded_project_day.h"
#include "app/model/week_word.h"
#include "app/model/workload.h"

// The kinds of work record. A new one needs a line here and a record with `toJson` and `fromJson`.
namespace tavi {

// Where a record stands among the rows of its kind.
struct RecordPlace {
  QString id;
  DateTime at;
};

// A kind's name, and the keys whose type is beyond doubt. A row with another type there was not written by this
// version, and fails the read of its kind so that no save replaces it.
struct RecordShape {
  const char* name;
  std::array<const char*, 5> textKeys{};
  const char* listKey = nullptr;
};

// Which stored records a write keeps beside the one that it stores; one with the same id always gives way to it.
template <class Record>
using Keeps = bool (*)(const Record& stored, const Record& written);

// A kind: its rows, where a record stands among them, and how long the others stay.
template <class Record>
struct RecordKind {
  RecordShape shape;
  RecordPlace (*placeOf)(const Record&);
  Keeps<Record> keeps = nullptr;  // Null: a write leaves the written record alone.
};

inline RecordPlace placeOfDay(Date day) { return {day.midnight().toIso(), day.midnight()}; }

namespace kinds {

inline constexpr Duration kRecentWindow = elapsedDays(90);
inline constexpr int kWeekWordWindowDays = 371;

inline bool isRecent(Date day, Date newest) { return day.midnight() > newest.midnight() - kRecentWindow; }

inline constexpr auto keepsAll = [](const auto&, const auto&) { return true; };
// One record a day; a write drops those 90 days or more before it.
inline constexpr auto keepsRecentDays = [](const auto& stored, const auto& written) {
  return isRecent(stored.date, written.date);
};
// One record a week; a write drops the notes 90 days or more before it.
inline constexpr auto keepsRecentWeeks = [](const auto& stored, const auto& written) {
  return stored.weekStart != written.weekStart.weekStart() && isRecent(stored.weekStart, written.weekStart);
};
// A write drops the words 53 weeks or more before it.
inline constexpr auto keepsAYearOfWeeks = [](const auto& stored, const auto& written) {
  return written.weekStart - stored.weekStart < kWeekWordWindowDays;
};

inline constexpr auto byDate = [](const auto& record) { return placeOfDay(record.date); };
inline constexpr auto byWeek = [](const auto& record) { return placeOfDay(record.weekStart); };
inline constexpr auto byWeekAndContext = [](const auto& record) {
  RecordPlace place = placeOfDay(record.weekStart);
  if (record.workContextHash) place.id += '|' + *record.workContextHash;
  return place;
};

inline constexpr RecordKind<SessionIntention> kSessionIntentions{
    {"tavi_session_intentions", {"date", "declaredAt"}}, byDate, keepsRecentDays};
inline constexpr RecordKind<ShutdownRitual> kShutdownRituals{
    {"tavi_shutdown_rituals", {"date", "completedAt"}}, byDate, keepsRecentDays};
inline constexpr RecordKind<WorkSelfReport> kWorkSelfReports{
    {"tavi_work_self_reports", {"date", "reportedAt"}}, byDate, keepsRecentDays};
inline constexpr RecordKind<DayLanding> kDayLandings{
    {"tavi_day_landings", {"date", "answeredAt"}}, byDate, keepsRecentDays};

// One record for each week and work context.
inline constexpr RecordKind<TlxPrediction> kTlxPredictions{
    {"tavi_tlx_predictions", {"weekStart", "workContextHash", "madeAt"}}, byWeekAndContext, keepsAll};
inline constexpr RecordKind<TlxAudit> kTlxAudits{
    {"tavi_tlx_audits", {"weekStart", "workContextHash", "verdict", "auditedAt"}}, byWeekAndContext, keepsAll};
inline constexpr RecordKind<TlxSelfReport> kTlxSelfReports{
    {"tavi_tlx_self_reports", {"weekStart", "workContextHash", "answeredAt"}}, byWeekAndContext, keepsAll};
// Worked out whole: see WorkRecordRepository::syncWeeklyReadingPairs.
inline constexpr RecordKind<WeeklyReadingPair> kWeeklyReadingPairs{
    {"tavi_weekly_reading_pairs", {"weekStart", "readingSeenAt", "answeredAt"}}, byWeek};
inline constexpr RecordKind<RecordPairingNote> kRecordPairingNotes{
    {"tavi_record_pairing_notes", {"weekStart", "notedAt"}}, byWeek, keepsRecentWeeks};

inline constexpr RecordKind<RecordedProjectDay> kRecordedProjectDays{
    {"tavi_recorded_project_days", {"day", "seenAt"}}, [](const auto& record) { return placeOfDay(record.day); }};
inline constexpr RecordKind<ImportWalkAnswer> kImportWalkAnswers{
    {"tavi_import_walk_answers", {"beat_id", "day", "outcome", "answered_at"}},
    [](const auto& answer) { return RecordPlace{answer.beatId, answer.day.midnight()}; },
    keepsAll};
inline constexpr RecordKind<WeekWordRecord> kWeekWords{
    {"tavi_week_word", {"weekStart", "answer", "figure", "proposedFigure", "at"}, "drawnFrom"},
    [](const auto& word) { return RecordPlace{byWeek(word).id, word.at}; },
    keepsAYearOfWeeks};
inline constexpr RecordKind<ChronotypeLabel> kChronotypeLabel{
    {"tavi_chronotype_label", {"bird", "answer", "windowStart", "windowEnd", "keptAt"}},
    [](const auto& label) { return RecordPlace{"kept", label.keptAt}; }};
inline constexpr RecordKind<DeclaredStartBandRecord> kDeclaredStartBand{
    {"tavi_declared_start_band"}, [](const auto& band) { return RecordPlace{"declared", band.declaredAt}; }};

}  // namespace kinds
}  // namespace tavi
