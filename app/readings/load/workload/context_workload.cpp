#include "app/readings/load/workload/context_workload.h"

#include <algorithm>

namespace tavi {
namespace {

const TlxContextReading* readingOf(const TlxContextWeek& week, const QString& key, TlxProvenanceClass provenance) {
  return firstWhere(week.contexts, [&](const TlxContextReading& reading) {
    return reading.workContextKey == key && reading.provenance == provenance && !reading.scores.scores.empty();
  });
}

template <class Weeks, class Keep>
const ElementOf<Weeks>* newestWhere(const Weeks& weeks, Keep keep) {
  const auto found = std::find_if(weeks.rbegin(), weeks.rend(), keep);
  return found == weeks.rend() ? nullptr : &*found;
}

struct ContextFriction {
  QString key;
  std::vector<double> scores;
  std::vector<Date> weeks;

  double mean() const { return *meanOf(scores); }
};

// The highest mean first, and equal means by key.
std::vector<ContextFriction> rankByFriction(TlxProvenanceClass provenance, std::span<const TlxContextWeek> weeks) {
  std::map<QString, ContextFriction> byKey;
  for (const TlxContextWeek& week : weeks) {
    for (const TlxContextReading& reading : week.contexts) {
      const auto score = reading.scores.scoreFor(TlxSubscale::frustration);
      if (reading.provenance != provenance || !score) continue;
      ContextFriction& context = byKey[reading.workContextKey];
      context.key = reading.workContextKey;
      context.scores.push_back(*score);
      context.weeks.push_back(reading.scores.weekStart);
    }
  }
  auto ranked = mapped(byKey, [](const auto& entry) { return entry.second; });
  sortByDescending(ranked, &ContextFriction::mean);
  return ranked;
}

}  // namespace

std::optional<TlxFrictionHotspot> findFrictionHotspot(TlxProvenanceClass provenance,
                                                      std::span<const TlxContextWeek> weeks) {
  constexpr std::size_t kFewestReadings = 4;
  constexpr double kSmallestLead = 8;
  const auto ranked = rankByFriction(provenance, weeks);
  if (ranked.size() < 2) return std::nullopt;
  const ContextFriction& hot = ranked[0];
  if (hot.scores.size() < kFewestReadings || hot.mean() - ranked[1].mean() < kSmallestLead) return std::nullopt;
  return TlxFrictionHotspot{.workContextKey = hot.key,
                            .provenance = provenance,
                            .topMean = hot.mean(),
                            .runnerUpMean = ranked[1].mean(),
                            .readingCount = static_cast<int>(hot.scores.size()),
                            .contextCount = static_cast<int>(ranked.size()),
                            .firstWeek = *minBy(hot.weeks),
                            .lastWeek = *maxBy(hot.weeks)};
}

std::optional<TlxFrictionHotspot> findFrictionHotspot(std::span<const TlxContextWeek> weeks) {
  for (const TlxProvenanceClass provenance : kTlxProvenanceClasses.values()) {
    if (auto hotspot = findFrictionHotspot(provenance, weeks)) return hotspot;
  }
  return std::nullopt;
}

std::optional<TlxPrediction> hotspotPrediction(bool calibrated, std::span<const TlxContextWeek> weeks, DateTime madeAt,
                                               Date weekStart) {
  const auto hotspot = findFrictionHotspot(weeks);
  if (!hotspot) return std::nullopt;
  std::vector<TlxWeekScores> history;
  for (const TlxContextWeek& week : weeks) {
    if (const auto* reading = readingOf(week, hotspot->workContextKey, hotspot->provenance)) {
      history.push_back(reading->scores);
    }
  }
  return TlxPrediction::make(calibrated, history, madeAt, weekStart, hotspot->workContextKey);
}

std::optional<double> syncShareOf(const TlxContextWeek& week, const QString& key) {
  std::optional<int> events;
  for (const TlxContextReading& reading : week.contexts) {
    if (reading.workContextKey != key || !reading.sourceEventCount) continue;
    if (events && events != reading.sourceEventCount) return std::nullopt;
    events = reading.sourceEventCount;
  }
  if (!events || week.sourceEventCount.value_or(0) <= 0) return std::nullopt;
  return clampTo(static_cast<double>(*events) / *week.sourceEventCount, 0, 1);
}

std::optional<QString> dominantContextKey(const TlxContextWeek& week) {
  constexpr double kDominantShare = 0.7;
  for (const TlxContextReading& reading : week.contexts) {
    if (syncShareOf(week, reading.workContextKey).value_or(0) >= kDominantShare) return reading.workContextKey;
  }
  return std::nullopt;
}

const TlxWeekScores* currentWeekScores(std::span<const TlxWeekScores> weeks, Date today) {
  return newestWhere(weeks, [&](const TlxWeekScores& week) { return week.weekStart >= today.weekStart(); });
}

std::optional<TlxContextReading> tlxContextCheck(std::span<const TlxContextWeek> weeks, Date weekStart,
                                                 std::span<const TlxSelfReport> selfReports) {
  const auto* week = newestWhere(weeks, [&](const TlxContextWeek& held) { return held.weekStart == weekStart; });
  const auto key = week ? dominantContextKey(*week) : std::nullopt;
  if (!key || tlxRecordFor(selfReports, weekStart, key)) return std::nullopt;
  for (const TlxProvenanceClass provenance : kTlxProvenanceClasses.values()) {
    if (const auto* reading = readingOf(*week, *key, provenance)) return *reading;
  }
  return std::nullopt;
}

}  // namespace tavi
