#pragma once

#include <QString>

#include <array>
#include <optional>
#include <set>
#include <vector>

#include "app/import/imported_history.h"

// Where in the day, and in which weeks, agent work went on failed tool calls and on compactions. A slot is one hour of
// one session. What a store does not count is absent, never zero.
namespace tavi {

enum class WasteCountedSilence {
  none,
  nothingArrived,   // No session has a day.
  nothingReadable,  // No hour was counted for failures or compactions.
};

enum class WasteCell { unobserved, notCounted, none, measured };

struct WasteHourBin {
  int slots = 0;
  std::int64_t toolCalls = 0;
  int failureCountedSlots = 0;
  std::optional<int> failures;
  int compactionCountedSlots = 0;
};

struct WasteWeek {
  Date week;  // The Monday.
  std::optional<int> failures;
  std::optional<int> compactions;
};

// Empty unless `silence` is none.
struct WasteCounted {
  std::array<WasteHourBin, 24> hours;
  std::vector<WasteWeek> weeks;  // The latest six with slots, oldest first.
  int earlierWeeks = 0;
  int days = 0;
  std::optional<Date> firstDay;
  std::optional<Date> lastDay;
  WasteCountedSilence silence = WasteCountedSilence::nothingArrived;
};

struct WasteCountedReport {
  WasteCounted counted;
  StoreIds storesWithTimeZone;
  std::set<QString> timeZones;  // Those that the hours were read in.
  StoreIds storesNotCounting;
};

WasteCountedReport buildWasteCountedReport(const ImportedHistory& history);

// How a chart draws an hour, given the value that it shows for it.
WasteCell wasteCellOf(const WasteHourBin& hour, std::optional<double> value);

inline constexpr char kWeekByWeekTitle[] = "Week by week.";
QString weekRowCaption(const WasteWeek& week);                           // Mar 3–9 · 1 failed call · 2 compactions
std::optional<QString> weeksListedCaption(const WasteCounted& counted);  // Nothing when all weeks are listed.

// The lines of the card about where the failed calls landed.
QString wasteStoresPhrase(const StoreIds& stores);      // "Claude Code, Codex and Cursor"
QString wasteSpanHeader(const WasteCounted& counted);   // "IMPORTED HISTORY · MAR 3 – APR 9", years across one
QString countedHoursLine(const WasteCounted& counted);  // "120 counted hours across 30 days of your history."
// "52 failed, 4.0% of 1,300 calls. Hour by hour it ran 1.2% to 12%."; nothing without calls to count against.
std::optional<QString> failedShareLine(const WasteCounted& counted);
// Which clocks the hours were read on; nothing without a zone.
std::optional<QString> wasteClocksLine(const std::set<QString>& zones);
// The largest failed count of an hour, which a full bar stands for.
int worstFailedHour(const WasteCounted& counted);
QString failedCallsBarsLabel(const WasteCounted& counted);  // "FAILED CALLS · FULL BAR = 12"

}  // namespace tavi
