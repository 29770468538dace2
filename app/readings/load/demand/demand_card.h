#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "app/model/dashboard_range.h"
#include "app/model/demand_reading.h"

// How hard the user's tools are working, as a strip of six counters, or why that cannot be shown.
namespace tavi {

enum class DemandAvailability { live, notSyncing, pending, noTelemetry, unavailable, notSignedIn };
struct DemandAvailabilityRow {
  DemandAvailability value;
  const char* id;
  const char* explanation;
  const char* caption;  // Under the strip, which is the example one unless the reading is live.
  const char* actionLabel = nullptr;
};
inline constexpr auto kDemandAvailabilities = enumTable<DemandAvailability, DemandAvailabilityRow>({
    {DemandAvailability::live, "live", "", "Check-ins rate how you're coping. This reads your tools."},
    {DemandAvailability::notSyncing, "notSyncing",
     "See how hard your tools are working. This Mac is not syncing yet, so nothing your tools report can be read back.",
     "What this looks like once this Mac is syncing.", "Turn on sync"},
    {DemandAvailability::pending, "pending", "Reading your tools…", "An example, until your own reading lands."},
    {DemandAvailability::noTelemetry, "noTelemetry",
     "See how hard your tools are working. Nothing has reported yet. Pair a tool in Connections, or they have been "
     "quiet.",
     "What this looks like once a tool is connected.", "Connect"},
    {DemandAvailability::unavailable, "unavailable",
     "Could not reach your tool telemetry just now. Nothing is missing and nothing to fix — this Mac will ask again on "
     "the next sync.",
     "An example. Your own reading did not arrive; the next sync asks again."},
    {DemandAvailability::notSignedIn, "notSignedIn",
     "See how hard your tools are working. This Mac is signed out, so the server would not say what your tools "
     "reported.",
     "What this looks like once this Mac is signed in.", "Sign in"},
});

// The tools that are named when nothing has reported.
inline constexpr std::array kDemandToolBrands{"Claude", "Codex", "Cursor", "VS Code", "Copilot"};

// How long the example strip shows before the explanation covers it.
inline constexpr Duration kDemandExampleTime = 15s;

enum class DemandFetchFailure { unauthorised, other };

// `reading` is the last one that arrived, and `lastFailure` is set when the latest fetch failed.
DemandAvailability demandAvailabilityOf(bool isSyncing, const std::optional<DemandReading>& reading,
                                        std::optional<DemandFetchFailure> lastFailure);

// How near each of a bucket's failure modes came to full strain, 0..1; nothing for one that was not measured.
struct BucketStrain {
  double retries = 0;
  double compaction = 0;
  std::optional<double> budget;
  std::optional<double> loopDepth;
};
BucketStrain strainOf(const DemandBucket& bucket);

struct DemandStripItem {
  QString label;
  double fill = 0;  // 0..1
  TaviStateTint tint = TaviStateTint::neutral;
  QString value;
};

// The counters of the latest bucket; none without a bucket.
std::vector<DemandStripItem> gaugeStrip(std::span<const DemandBucket> buckets);
std::vector<DemandStripItem> exampleDemandStrip();

}  // namespace tavi
