#include "app/model/demand_reading.h"

#include "app/model/telemetry_json.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kLowestUtcOffsetMinutes = -12 * 60;
constexpr int kHighestUtcOffsetMinutes = 14 * 60;
constexpr const char* kCheckpointKinds[] = {"verification_pass", "commit",       "push",
                                            "pr_merged",         "issue_closed", "pr_opened"};

std::optional<int> readUtcOffsetMinutes(const Json& value) {
  const auto offset = value.as<int>();
  if (!offset || *offset < kLowestUtcOffsetMinutes || *offset > kHighestUtcOffsetMinutes) return std::nullopt;
  return offset;
}

OrderedMap<QString, int> readProjectCounts(const Json& value) {
  OrderedMap<QString, int> counts;
  for (const auto& [project, member] : value.members()) {
    const int count = member.as<int>().value_or(0);
    if (!project.isEmpty() && count > 0) counts[project] = count;
  }
  return counts;
}

std::optional<DateTime> readBucketStart(const Json& json) {
  for (const char* key : {"bucketStart", "hourStartUtc", "date"}) {
    if (!json[key].isNull()) return json.get<DateTime>(key);
  }
  return std::nullopt;
}

}  // namespace

DemandBaseline DemandBaseline::fromJson(const Json& json) {
  return {.toolCallDensityZ = json.nullable<double>("toolCallDensityZ"),
          .retryZ = json.nullable<double>("retryZ"),
          .compactionZ = json.nullable<double>("compactionZ"),
          .maturityDays = json.nullable<int>("maturityDays").value_or(0),
          .isImmature = json.nullable<bool>("isImmature").value_or(true)};
}

DemandBucket DemandBucket::fromJson(const Json& json) {
  checkMemberTypes<double>(json, {"toolCallDensityPerHour", "promptDensityPerHour"});
  return {.date = json.require<DateTime>("date"),
          .hourStartUtc = json.get<DateTime>("hourStartUtc"),
          .utcOffsetMinutes = readUtcOffsetMinutes(json["utcOffsetMinutes"]),
          .toolCallCount = json.nullable<int>("toolCallCount").value_or(0),
          .promptCount = json.nullable<int>("promptCount").value_or(0),
          .retryCount = json.nullable<int>("retryCount").value_or(0),
          .retryStormCount = json.nullable<int>("retryStormCount").value_or(0),
          .compactionEventCount = json.nullable<int>("compactionEventCount").value_or(0),
          .reworkCount = json.nullable<int>("reworkCount"),
          .contextWindowPeakPct = json.nullable<double>("contextWindowPeakPct"),
          .agentLoopDepthMax = json.nullable<int>("agentLoopDepthMax"),
          .sessionMinutes = json.nullable<int>("sessionMinutes"),
          .longestUnbrokenBlockMinutes = json.nullable<int>("longestUnbrokenBlockMinutes"),
          .failureModeCollectionLive = json.nullable<bool>("failureModeCollectionLive").value_or(false),
          .baseline = json["baseline"].isObject() ? json.nullable<DemandBaseline>("baseline") : std::nullopt,
          .byProject = readProjectCounts(json["byProject"])};
}

std::optional<DemandEvent> DemandEvent::fromJson(const Json& json) {
  const auto at = json.get<DateTime>("at");
  const QString kind = json.get<QString>("kind", {});
  if (!at || !containsValue(kCheckpointKinds, kind)) return std::nullopt;
  return DemandEvent{.at = at->toUtc(),
                     .kind = kind,
                     .toolType = json.get<QString>("toolType"),
                     .commandClass = json.get<QString>("commandClass"),
                     .projectHash = json.get<QString>("projectHash")};
}

std::optional<HourlyProjectBucket> HourlyProjectBucket::fromJson(const Json& json) {
  const QString projectHash = json.get<QString>("projectHash", {});
  const auto start = readBucketStart(json);
  if (projectHash.isEmpty() || !start) return std::nullopt;
  return HourlyProjectBucket{.projectHash = projectHash,
                             .start = start->toLocal(),
                             .longestUnbrokenBlockMinutes = json.nullable<int>("longestUnbrokenBlockMinutes"),
                             .provenance = TelemetryProvenance::parse(json["provenance"]),
                             .events = json.nullable<int>("events").value_or(0)};
}

DemandReading DemandReading::fromJson(const Json& json) {
  json.require<DateTime>("windowStart");
  json.require<DateTime>("windowEnd");
  DemandReading reading{.granularity = json.nullable<QString>("granularity").value_or("day"),
                        .buckets = readObjects<DemandBucket>(json["buckets"]),
                        .events = readObjects<DemandEvent>(json["boundaries"]),
                        .projects = readObjects<HourlyProjectBucket>(json["projects"])};
  sortBy(reading.events, &DemandEvent::at);
  sortBy(reading.projects, &HourlyProjectBucket::start);
  return reading;
}

RingSignalDay RingSignalDay::fromJson(const Json& json) {
  return {.date = json.get<DateTime>("date"),
          .hasBaseline = json.nullable<bool>("hasBaseline").value_or(false),
          .activityElevated = json.nullable<bool>("activityElevated").value_or(false),
          .retryStormsElevated = json.nullable<bool>("retryStormsElevated").value_or(false),
          .contextPressure = json.nullable<bool>("contextPressure").value_or(false)};
}

}  // namespace tavi
