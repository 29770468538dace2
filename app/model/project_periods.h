#pragma once

#include <QStringList>

#include <optional>
#include <vector>

#include "app/model/telemetry_provenance.h"
#include "base/json.h"

// The account service's answer on how the tool work splits by project and day.
// The readers throw JsonError for a missing date or a member of the wrong type: use `tryRead<ProjectPeriods>`.
namespace tavi {

// One day, or one hour, of one project.
struct ProjectPeriodBucket {
  DateTime date;
  std::optional<DateTime> hourStartUtc;
  std::optional<int> handsOnActiveMinutes;
  std::optional<int> agentSupervisingActiveMinutes;
  std::optional<QString> activeMinutesSplitBasis;
  std::optional<int> promptCount;
  std::optional<int> toolCallCount;
  std::optional<int> retryStormCount;
  std::optional<int> longestUnbrokenBlockMinutes;
  std::optional<double> afterHoursSharePercent;
  bool failureModeCollectionLive = false;
  QStringList notCollected;

  static ProjectPeriodBucket fromJson(const Json& json);
};

// The change against the previous window of the same length.
struct ProjectPeriodDelta {
  std::optional<int> previousHandsOnActiveMinutes;
  std::optional<int> previousAgentSupervisingActiveMinutes;
  std::optional<int> handsOnActiveMinutesDelta;
  std::optional<int> agentSupervisingActiveMinutesDelta;
  std::optional<int> promptCountDelta;
  std::optional<int> toolCallCountDelta;
  std::optional<double> afterHoursSharePercentDelta;  // Percentage points.

  static ProjectPeriodDelta fromJson(const Json& json);
};

struct ProjectContextPeriod {
  QString workContextHash;
  TelemetryProvenance provenance;
  std::vector<ProjectPeriodBucket> buckets;
  std::optional<ProjectPeriodDelta> periodDelta;
  QStringList notCollected;

  static ProjectContextPeriod fromJson(const Json& json);
};

struct ProjectPeriods {
  DateTime windowStart;
  DateTime windowEnd;
  QString granularity = "day";
  std::optional<int> gapMinutes;
  std::vector<ProjectContextPeriod> contexts;
  QStringList notCollected;

  static ProjectPeriods fromJson(const Json& json);
};

// One project's buckets added up. A figure that no bucket carries stays absent.
struct ProjectPeriodSummary {
  QString workContextHash;
  std::optional<int> handsOnMinutes;
  std::optional<int> supervisingMinutes;
  std::optional<int> longestUnbrokenBlockMinutes;
  std::optional<int> promptCount;
  std::optional<int> toolCallCount;
  std::optional<int> retryStormCount;
  std::optional<QString> splitBasis;  // "mixed" when the buckets disagree.
  QStringList notCollected;           // The project's own and its buckets'.
};

ProjectPeriodSummary projectPeriodSummary(const ProjectContextPeriod& context);

// Why a comparison of two periods has nothing to show.
enum class ProjectPeriodAbsence { notCollected, nothingRecorded, timeNotMeasured };

// A band of hours of the day.
struct HourBand {
  int start = 0;
  int end = 0;

  bool operator==(const HourBand&) const = default;
};

}  // namespace tavi
