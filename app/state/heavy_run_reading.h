#pragma once

#include <optional>

#include "app/metrics/records/range_evidence.h"
#include "app/metrics/records/run_projects.h"
#include "app/metrics/trends/daily_baseline.h"
#include "app/state/readings.h"

namespace tavi {

struct Readings::HeavyRunReading {
  UnprecedentedStretch run;
  RunProjectSpread projectSpread;
  DayEvidence evidence;
  std::optional<ElevatedRun> lastSimilarRun;
};

}  // namespace tavi
