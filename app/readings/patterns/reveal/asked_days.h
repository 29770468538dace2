#pragma once

#include <set>

#include "app/import/imported_history.h"
#include "app/metrics/records/project_constellation.h"
#include "app/model/import_beat.h"
#include "app/readings/patterns/history/busy_days.h"

// The past days that the reveal film asks the user about, and what it says of each before it asks.
namespace tavi {

// What the film calls a beat's day: "your heaviest day"; nothing for a kind that it never asks about.
std::optional<QString> askedDayRole(ImportBeatKind kind);

// The beats of `importBeats` that have a role and fall within `window`, in their order, topped up to three with the
// calibration days of the last month that fall within it too. The top-up never proposes a day that `answeredDays`
// holds or one already taken, and it ends at the first proposal outside the window. By day.
std::vector<ImportBeat> buildAskedDays(DayRun window, std::span<const ImportBeat> importBeats,
                                       const ImportedHistory& history, DateTime now,
                                       const std::set<Date>& answeredDays);

// A beat's date: "14 Mar 2025", "3–9 Mar 2025", "28 Feb – 6 Mar 2025" or "29 Dec 2024 – 4 Jan 2025".
QString dashRange(const ImportBeat& beat);

// When the day's first session started and its last ended; nothing when no session touched the day.
std::optional<QString> askedDayTimes(Date day, std::span<const HistoricalSession> sessions);

struct AskedDayHeader {
  QString label;    // "14 Mar 2025 · your heaviest day"
  QString summary;  // The day's counts and projects, or the beat's own sentence.
  QString note = "Your answer is saved as a check-in on that day, marked as remembered later.";
};

// `busyDays` is the busy-day model over the whole history; `names` is given only while project names are shown, and
// without it no name appears.
AskedDayHeader buildAskedDayHeader(const ImportBeat& beat, std::span<const HistoricalSession> sessions,
                                   std::span<const BusyDayPoint> busyDays, const ProjectConstellation* names);

// "two" to "nine", else digits.
QString countWord(std::int64_t n);

// How the day's prompts were spread over projects, as the tail of a sentence: ", mostly in ledger", ", in three
// projects", or nothing. A lone project is named only with `names`, and a leader holding more than half of the day's
// prompts likewise; otherwise the projects are counted.
QString projectPhrase(Date day, std::span<const HistoricalSession> sessions, const ProjectConstellation* names);

// The name this Mac gives the label's project, else the label itself.
QString projectNameFor(const ProjectConstellation& names, const QString& label);

}  // namespace tavi
