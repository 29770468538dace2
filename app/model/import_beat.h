#pragma once

#include <optional>

#include "base/date_time.h"
#include "base/enum_table.h"

namespace tavi {

// A stretch of days, both ends included.
struct DayRun {
  Date start;
  Date end;

  int dayCount() const { return end - start + 1; }
  bool contains(Date day) const { return start <= day && day <= end; }

  bool operator==(const DayRun&) const = default;
};

inline DayRun thirtyDayRunEnding(Date day) { return {day.plusDays(-29), day}; }

enum class ImportBeatKind {
  longestActiveStreak,
  heaviestDay,
  peakWeek,
  eraBoundary,
  afterHoursRun,
  quietestDay,
  typicalDay,
  calibrationDay,
};

inline constexpr auto kImportBeatKinds = enumTable<ImportBeatKind>({
    {ImportBeatKind::longestActiveStreak, "longestActiveStreak"},
    {ImportBeatKind::heaviestDay, "heaviestDay"},
    {ImportBeatKind::peakWeek, "peakWeek"},
    {ImportBeatKind::eraBoundary, "eraBoundary"},
    {ImportBeatKind::afterHoursRun, "afterHoursRun"},
    {ImportBeatKind::quietestDay, "quietestDay"},
    {ImportBeatKind::typicalDay, "typicalDay"},
    {ImportBeatKind::calibrationDay, "calibrationDay"},
});

// One dated sentence about the imported history. It is about a day or about a run, never about neither.
struct ImportBeat {
  ImportBeatKind kind = ImportBeatKind::heaviestDay;
  std::optional<Date> day;
  std::optional<DayRun> run;
  std::optional<Date> anchor;  // Set when a run's first day belongs to another beat.
  QString sentence;

  // The day by which the beat is ordered and asked about.
  Date anchorDate() const { return day ? *day : anchor ? *anchor : run->start; }
  // What the user's answer in the import walk is stored under: "heaviestDay@2026-03-07".
  QString walkId() const { return kImportBeatKinds.id(kind) + '@' + anchorDate().key(); }

  bool operator==(const ImportBeat&) const = default;
};

}  // namespace tavi
