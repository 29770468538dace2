#include "app/metrics/trends/historical_workload.h"

namespace tavi {

std::optional<HistoricalWorkloadRetrospective> historicalWorkloadRetrospective(
    bool enabled, std::span<const TlxContextWeek> readings) {
  if (!enabled) return std::nullopt;
  HistoricalWorkloadRetrospective retrospective;
  for (const TlxContextWeek& reading : readings) {
    if (!reading.wholeWeek) continue;
    TlxWeekScores entry{.weekStart = reading.weekStart};
    for (const TlxSubscale subscale : kTlxLoadSubscales) {
      const auto score = reading.wholeWeek->scoreFor(subscale);
      if (!score || !reading.wholeWeekProvenance.contains(subscale)) continue;
      if (reading.wholeWeekProvenance.at(subscale) != TlxProvenanceClass::historical) return std::nullopt;
      entry.scores[subscale] = *score;
    }
    if (!entry.scores.empty()) retrospective.entries.push_back(std::move(entry));
  }
  if (retrospective.entries.empty()) return std::nullopt;

  sortBy(retrospective.entries, &TlxWeekScores::weekStart);
  for (const TlxSubscale subscale : kTlxLoadSubscales) {
    const bool isCovered =
        firstWhere(retrospective.entries, [&](const auto& entry) { return entry.scoreFor(subscale); });
    (isCovered ? retrospective.covered : retrospective.missing).push_back(subscale);
  }
  return retrospective;
}

}  // namespace tavi
