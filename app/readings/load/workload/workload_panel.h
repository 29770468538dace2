#pragma once

#include <QString>

#include <optional>

#include "app/metrics/trends/historical_workload.h"

// The texts of the panel that shows, until the user has calibrated the reading, how their imported weeks read.
namespace tavi {

QString workloadPanelTitle(const HistoricalWorkloadRetrospective& panel);
// Counts the user's answers so far, self-reports and demand audits together.
QString inferredWorkloadFooter(const HistoricalWorkloadRetrospective& panel, int answers);
// Nothing when every load subscale has a reading.
std::optional<QString> missingCollectorLine(const HistoricalWorkloadRetrospective& panel);

}  // namespace tavi
