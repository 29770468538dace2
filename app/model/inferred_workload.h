#pragma once

#include <QString>

#include <map>
#include <optional>
#include <vector>

#include "app/model/workload.h"

// The workload scores that the account infers from the shape of the user's prompts, sessions and hours. Rows of an
// answer that cannot be used are passed over.
namespace tavi {

inline constexpr const char* kTlxScoreUnit = "score_0_100";

// Whether a score came from live collection, from imported history or from both. Listed by preference.
enum class TlxProvenanceClass { live, historical, mixed };
inline constexpr auto kTlxProvenanceClasses = enumTable<TlxProvenanceClass>({
    {TlxProvenanceClass::live, "live_collection"},
    {TlxProvenanceClass::historical, "historical_import"},
    {TlxProvenanceClass::mixed, "mixed"},
});

// One work context's scores of one provenance class in one week.
struct TlxContextReading {
  QString workContextKey;
  TlxProvenanceClass provenance = TlxProvenanceClass::live;
  TlxWeekScores scores;
  std::optional<int> sourceEventCount;  // Of the whole context; nothing unless all its rows agree on it.

  bool operator==(const TlxContextReading&) const = default;
};

struct TlxContextWeek {
  Date weekStart;
  std::optional<TlxWeekScores> wholeWeek;
  std::map<TlxSubscale, TlxProvenanceClass> wholeWeekProvenance;
  std::vector<TlxContextReading> contexts;
  std::optional<int> sourceEventCount;  // Nothing unless all whole-week rows agree on it.

  // One week of the by-context answer; nothing for one without a date, a list of contexts or any score. Throws
  // JsonError when the date is not a text.
  static std::optional<TlxContextWeek> fromJson(const Json& json);
  bool operator==(const TlxContextWeek&) const = default;
};

// One week of the whole-week answer; nothing for one without a date or any score.
std::optional<TlxWeekScores> parseTlxWeekScores(const Json& week);

}  // namespace tavi
