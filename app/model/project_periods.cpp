#include "app/model/project_periods.h"

#include <algorithm>

#include "app/model/telemetry_json.h"
#include "base/optionals.h"

namespace tavi {

ProjectPeriodBucket ProjectPeriodBucket::fromJson(const Json& json) {
  checkMemberTypes<QString>(json, {"hourStartUtc"});
  return {.date = json.require<DateTime>("date"),
          .hourStartUtc = json.get<DateTime>("hourStartUtc"),
          .handsOnActiveMinutes = json.nullable<int>("handsOnActiveMinutes"),
          .agentSupervisingActiveMinutes = json.nullable<int>("agentSupervisingActiveMinutes"),
          .activeMinutesSplitBasis = json.nullable<QString>("activeMinutesSplitBasis"),
          .promptCount = json.nullable<int>("promptCount"),
          .toolCallCount = json.nullable<int>("toolCallCount"),
          .retryStormCount = json.nullable<int>("retryStormCount"),
          .longestUnbrokenBlockMinutes = json.nullable<int>("longestUnbrokenBlockMinutes"),
          .afterHoursSharePercent = json.nullable<double>("afterHoursSharePercent"),
          .failureModeCollectionLive = json.nullable<bool>("failureModeCollectionLive").value_or(false),
          .notCollected = readStringSet(json["notCollected"])};
}

ProjectPeriodDelta ProjectPeriodDelta::fromJson(const Json& json) {
  return {.previousHandsOnActiveMinutes = json.nullable<int>("previousHandsOnActiveMinutes"),
          .previousAgentSupervisingActiveMinutes = json.nullable<int>("previousAgentSupervisingActiveMinutes"),
          .handsOnActiveMinutesDelta = json.nullable<int>("handsOnActiveMinutesDelta"),
          .agentSupervisingActiveMinutesDelta = json.nullable<int>("agentSupervisingActiveMinutesDelta"),
          .promptCountDelta = json.nullable<int>("promptCountDelta"),
          .toolCallCountDelta = json.nullable<int>("toolCallCountDelta"),
          .afterHoursSharePercentDelta = json.nullable<double>("afterHoursSharePercentDelta")};
}

ProjectContextPeriod ProjectContextPeriod::fromJson(const Json& json) {
  return {
      .workContextHash = json.nullable<QString>("workContextHash").value_or(QString()),
      .provenance = TelemetryProvenance::parse(json["provenance"]),
      .buckets = readObjects<ProjectPeriodBucket>(json["buckets"]),
      .periodDelta = json["periodDelta"].isObject() ? json.nullable<ProjectPeriodDelta>("periodDelta") : std::nullopt,
      .notCollected = readStringSet(json["notCollected"])};
}

ProjectPeriods ProjectPeriods::fromJson(const Json& json) {
  checkMemberTypes<QString>(json, {"previousWindowStart", "previousWindowEnd"});
  checkMemberTypes<bool>(json, {"previousWindowObserved"});
  for (const Json& day : json["switchesPerDay"].items()) checkMemberTypes<double>(day, {"projectSwitchCount"});
  return {.windowStart = json.require<DateTime>("windowStart"),
          .windowEnd = json.require<DateTime>("windowEnd"),
          .granularity = json.nullable<QString>("granularity").value_or("day"),
          .gapMinutes = json.nullable<int>("gapMinutes"),
          .contexts = readObjects<ProjectContextPeriod>(json["contexts"]),
          .notCollected = readStringSet(json["notCollected"])};
}

ProjectPeriodSummary projectPeriodSummary(const ProjectContextPeriod& context) {
  ProjectPeriodSummary summary{.workContextHash = context.workContextHash, .notCollected = context.notCollected};
  for (const ProjectPeriodBucket& bucket : context.buckets) {
    addIfPresent(summary.handsOnMinutes, bucket.handsOnActiveMinutes);
    addIfPresent(summary.supervisingMinutes, bucket.agentSupervisingActiveMinutes);
    addIfPresent(summary.promptCount, bucket.promptCount);
    addIfPresent(summary.toolCallCount, bucket.toolCallCount);
    addIfPresent(summary.retryStormCount, bucket.retryStormCount);
    summary.longestUnbrokenBlockMinutes =
        std::max(summary.longestUnbrokenBlockMinutes, bucket.longestUnbrokenBlockMinutes);
    if (const auto& basis = bucket.activeMinutesSplitBasis) {
      summary.splitBasis = summary.splitBasis.value_or(*basis) == *basis ? *basis : "mixed";
    }
    summary.notCollected += bucket.notCollected;
  }
  summary.notCollected.removeDuplicates();
  return summary;
}

}  // namespace tavi
