#pragma once

#include "base/date_time.h"

namespace tavi {

class ModelStoreFile;
class UsageAnalytics;

// Counts the day as one with tool telemetry, once. Call it when a ring-signal answer with a date has arrived.
void trackTelemetryActiveDay(ModelStoreFile& settings, UsageAnalytics& usage, Date today);

}  // namespace tavi
