#pragma once

#include <QString>

#include <span>
#include <vector>

#include "app/import/imported_history.h"

namespace tavi {

// A stretch of the history in which the same stores were recording. Only days within one can be compared.
struct RecordCoverage {
  Date start;
  Date end;                                     // Included.
  std::span<const HistoricalSession> sessions;  // Into the history; never empty.
  QString label;                                // To follow a span of time: "before Codex arrived".
};

// The history cut at each day on which a store first appears, in order.
std::vector<RecordCoverage> recordCoverageLine(const ImportedHistory& history);

}  // namespace tavi
