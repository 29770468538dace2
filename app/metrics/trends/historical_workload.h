#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/model/inferred_workload.h"

namespace tavi {

// How the four load subscales looked in the weeks that were rebuilt from the imported history.
struct HistoricalWorkloadRetrospective {
  std::vector<TlxWeekScores> entries;  // Oldest first.
  std::vector<TlxSubscale> covered;    // Those that some entry holds.
  std::vector<TlxSubscale> missing;
  int weeks = 8;  // How many the card aims for.
};

// Nothing unless it is enabled and there are scores, all of which come from the import.
std::optional<HistoricalWorkloadRetrospective> historicalWorkloadRetrospective(
    bool enabled, std::span<const TlxContextWeek> readings);

}  // namespace tavi
