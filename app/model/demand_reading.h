#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/model/telemetry_provenance.h"
#include "base/json.h"
#include "base/ordered_map.h"

// The account service's answers on how demanding the tool work was. The figures are the service's own.
// The readers throw JsonError for a missing date or a member of the wrong type: read an answer with `tryRead`.
namespace tavi {

// A bucket's standing against the person's own history.
struct DemandBaseline {
  std::optional<double> toolCallDensityZ;
  std::optional<double> retryZ;
  std::optional<double> compactionZ;
  int maturityDays = 0;
  bool isImmature = true;

  static DemandBaseline fromJson(const Json& json);
};

// One hour, or one day when it has no `hourStartUtc`.
struct DemandBucket {
  DateTime date;
  std::optional<DateTime> hourStartUtc;
  std::optional<int> utcOffsetMinutes;
  int toolCallCount = 0;
  int promptCount = 0;
  int retryCount = 0;
  int retryStormCount = 0;
  int compactionEventCount = 0;
  std::optional<int> reworkCount;
  std::optional<double> contextWindowPeakPct;
  std::optional<int> agentLoopDepthMax;
  std::optional<int> sessionMinutes;
  std::optional<int> longestUnbrokenBlockMinutes;
  bool failureModeCollectionLive = false;
  std::optional<DemandBaseline> baseline;
  OrderedMap<QString, int> byProject;

  DateTime localStart() const { return hourStartUtc.value_or(date).toLocal(); }

  static DemandBucket fromJson(const Json& json);
};

// A checkpoint of the work.
struct DemandEvent {
  DateTime at;   // UTC.
  QString kind;  // "verification_pass", "commit", "push", "pr_merged", "issue_closed" or "pr_opened".
  std::optional<QString> toolType;
  std::optional<QString> commandClass;
  std::optional<QString> projectHash;

  static std::optional<DemandEvent> fromJson(const Json& json);
};

struct HourlyProjectBucket {
  QString projectHash;
  DateTime start;  // Local.
  std::optional<int> longestUnbrokenBlockMinutes;
  TelemetryProvenance provenance;
  int events = 0;

  static std::optional<HourlyProjectBucket> fromJson(const Json& json);
};

struct DemandReading {
  QString granularity = "day";
  std::vector<DemandBucket> buckets;          // In the answer's order.
  std::vector<DemandEvent> events;            // Earliest first.
  std::vector<HourlyProjectBucket> projects;  // Earliest first.

  static DemandReading fromJson(const Json& json);
};

// The load flags of one day.
struct RingSignalDay {
  std::optional<DateTime> date;
  bool hasBaseline = false;
  bool activityElevated = false;
  bool retryStormsElevated = false;
  bool contextPressure = false;

  static RingSignalDay fromJson(const Json& json);
};

}  // namespace tavi
