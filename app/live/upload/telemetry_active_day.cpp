#include "app/live/upload/telemetry_active_day.h"

#include "app/account/usage/usage_analytics.h"
#include "app/store/model_store_file.h"

namespace tavi {

void trackTelemetryActiveDay(ModelStoreFile& settings, UsageAnalytics& usage, Date today) {
  constexpr char kKey[] = "telemetry_active_day_tracked";
  if (settings.valueOf(kKey) != Json(today) && settings.setValue(kKey, today))
    usage.track(TelemetryEvent::telemetryDayActive);
}

}  // namespace tavi
