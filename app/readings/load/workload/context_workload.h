#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "app/model/inferred_workload.h"

// What the inferred workload says about single work contexts. Lists of weeks are oldest first.
namespace tavi {

// The work context whose mean friction stands well above the next one's.
struct TlxFrictionHotspot {
  QString workContextKey;
  TlxProvenanceClass provenance = TlxProvenanceClass::live;
  double topMean = 0;
  double runnerUpMean = 0;
  int readingCount = 0;
  int contextCount = 0;
  Date firstWeek;
  Date lastWeek;
};

// The hot spot under the name the user knows its work context by: what the coach is told of where friction gathers.
struct ProjectLoadFinding {
  QString workContext;
  TlxFrictionHotspot hotspot;
};

std::optional<TlxFrictionHotspot> findFrictionHotspot(TlxProvenanceClass provenance,
                                                      std::span<const TlxContextWeek> weeks);
// Among live readings, else historical, else mixed.
std::optional<TlxFrictionHotspot> findFrictionHotspot(std::span<const TlxContextWeek> weeks);

// The band of a week for the hot spot's context, from that context's own weeks.
std::optional<TlxPrediction> hotspotPrediction(bool calibrated, std::span<const TlxContextWeek> weeks, DateTime madeAt,
                                               Date weekStart);

// A context's share of the week's behaviour events, 0..1; nothing unless both counts are known.
std::optional<double> syncShareOf(const TlxContextWeek& week, const QString& key);

// The context that held most of the week, if one did.
std::optional<QString> dominantContextKey(const TlxContextWeek& week);

// The newest week that is not before today's; null when there is none.
const TlxWeekScores* currentWeekScores(std::span<const TlxWeekScores> weeks, Date today);

// The reading of the one context worth asking about in a week: the dominant one, until the user has answered for it.
// Only a context that has a name can be asked about, which is for the caller to see to.
std::optional<TlxContextReading> tlxContextCheck(std::span<const TlxContextWeek> weeks, Date weekStart,
                                                 std::span<const TlxSelfReport> selfReports);

}  // namespace tavi
