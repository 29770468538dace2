#pragma once

#include "base/enum_table.h"

namespace tavi {

// Everything that can leave this machine is behind one of these. They are held and shown in this order.
enum class ConsentSwitch { sync, coach, journal, history, usage, benchmark };
inline constexpr auto kConsentSwitches = enumTable<ConsentSwitch>({
    {ConsentSwitch::sync, "sync"},
    {ConsentSwitch::coach, "coach"},
    {ConsentSwitch::journal, "journal"},
    {ConsentSwitch::history, "history"},
    {ConsentSwitch::usage, "usage"},
    {ConsentSwitch::benchmark, "benchmark"},
});

// The two rows that may start on without an answer, and then send counts only.
enum class CountsRow { usage, history };
inline constexpr auto kCountsRows = enumTable<CountsRow>({
    {CountsRow::usage, "usage"},
    {CountsRow::history, "history"},
});

// Whether the set-up left a row on, or the user answered.
enum class ConsentBasis { presumed, expressed };
inline constexpr auto kConsentBases = enumTable<ConsentBasis>({
    {ConsentBasis::presumed, "presumed"},
    {ConsentBasis::expressed, "expressed"},
});

}  // namespace tavi
