#pragma once

#include <QString>

#include <optional>

#include "app/readings/load/sleep/sleep_readings.h"

// The texts and the scale of the two sleep panels, which measure sleep against the user's own range, never a norm.
namespace tavi {

namespace sleepPanelText {
inline constexpr const char* kNightBeforeTitle =
    "SLEEP, THE NIGHT BEFORE · THEN THE DAY'S REWORK · THEN ITS COMPACTIONS";
inline constexpr const char* kNightBeforeLabel = "SLEEP, THE NIGHT BEFORE";
inline constexpr const char* kReworkLabel = "REWORK";
inline constexpr const char* kCompactionsLabel = "COMPACTIONS";
inline constexpr const char* kRangeTitle = "SLEEP A NIGHT, YOUR OWN RANGE";
inline constexpr const char* kRangeLabel = "SLEEP";
inline constexpr const char* kNotRecorded = "NOT RECORDED";
inline constexpr const char* kNotCollected = "NOT COLLECTED";
}  // namespace sleepPanelText

QString weekdayAxisLabel(Date day);  // MO

// The usual range, once five nights are recorded.
std::optional<SleepRange> shownRange(const SleepNights& nights);

// "5 of 7 nights · usual 6h40–8h10"; nothing without a recorded night.
std::optional<QString> sleepSubLine(const SleepNights& nights);

// The hours that a chart spans: the nights and the shown range, at least an hour, and a margin of `padding` times that.
inline constexpr double kNightBeforePadding = 0.12;
inline constexpr double kSleepRangePadding = 0.22;
std::optional<SleepRange> sleepScale(const SleepNights& nights, double padding);

// "3 of 7 days collected"
QString countsSubLine(const NightBeforeRows& week, std::optional<int> NightBeforeRow::* count);
std::optional<QString> nightBeforeScaleNote(const NightBeforeRows& week);
// Only where there is both sleep and a count to be tempted by.
std::optional<QString> nightBeforeFootnote(const NightBeforeRows& week);

}  // namespace tavi
