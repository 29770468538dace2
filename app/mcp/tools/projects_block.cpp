#include "app/mcp/tools/projects_block.h"

#include "base/lists.h"

namespace tavi {
namespace {

constexpr char kBasis[] = "projectTimeAggregate";

QStringList sortedOnce(QStringList names) {
  names.removeDuplicates();
  names.sort();
  return names;
}

Json bucketRow(const ProjectPeriodBucket& bucket) {
  return JsonObject{{"date", bucket.date.date()},
                    {"hourStartUtc", bucket.hourStartUtc ? bucket.hourStartUtc->toUtc() : Json::absent()},
                    {"handsOnMinutes", omitIfNull(bucket.handsOnActiveMinutes)},
                    {"supervisingMinutes", omitIfNull(bucket.agentSupervisingActiveMinutes)},
                    {"retryStormCount", omitIfNull(bucket.retryStormCount)},
                    {"notCollected", sortedOnce(bucket.notCollected)}};
}

Json projectRow(const ProjectContextPeriod& context, const ThisProject& thisProject) {
  const ProjectPeriodSummary totals = projectPeriodSummary(context);
  const bool isThisProject = thisProject.digest == totals.workContextHash;
  const std::optional<DateTime> lastCommit = isThisProject ? lastCommitAt(thisProject.checkouts) : std::nullopt;
  QStringList notCollected = totals.notCollected + QStringList{"verificationPass", "compactionCount"};
  if (!lastCommit) notCollected.append("lastCommit");
  const bool showsBuckets = isThisProject && !context.buckets.empty();
  return JsonObject{{"projectDigest", totals.workContextHash},
                    {"provenance", context.provenance.name},
                    {"buckets", showsBuckets ? jsonArrayOf(context.buckets, bucketRow) : Json::absent()},
                    {"handsOnMinutes", omitIfNull(totals.handsOnMinutes)},
                    {"supervisingMinutes", omitIfNull(totals.supervisingMinutes)},
                    {"retryStormCount", omitIfNull(totals.retryStormCount)},
                    {"longestUnbrokenBlockMinutes", omitIfNull(totals.longestUnbrokenBlockMinutes)},
                    {"promptCount", omitIfNull(totals.promptCount)},
                    {"toolCallCount", omitIfNull(totals.toolCallCount)},
                    {"splitBasis", omitIfNull(totals.splitBasis)},
                    {"lastCommitAt", omitIfNull(lastCommit)},
                    {"notCollected", sortedOnce(notCollected)}};
}

}  // namespace

Json projectsBlock(const std::optional<ProjectPeriods>& periods, const ThisProject& thisProject) {
  if (!periods) {
    return JsonObject{{"basis", kBasis},
                      {"thisProject", omitIfNull(thisProject.digest)},
                      {"projects", JsonArray()},
                      {"notCollected", thisProject.notCollected + QStringList{"projects.noRead"}}};
  }
  JsonArray rows =
      jsonArrayOf(periods->contexts, [&](const auto& context) { return projectRow(context, thisProject); });
  sortBy(rows, [](const Json& row) { return row.require<QString>("projectDigest"); });
  return JsonObject{{"basis", kBasis},
                    {"window", JsonObject{{"from", periods->windowStart.toUtc()},
                                          {"to", periods->windowEnd.toUtc()},
                                          {"granularity", periods->granularity},
                                          {"gapMinutes", omitIfNull(periods->gapMinutes)}}},
                    {"thisProject", omitIfNull(thisProject.digest)},
                    {"projects", rows},
                    {"activeTimeQuantities", JsonObject{{"projects[].handsOnMinutes", "hands_on"},
                                                        {"projects[].supervisingMinutes", "supervising"},
                                                        {"projects[].longestUnbrokenBlockMinutes", "block_coverage"},
                                                        {"projects[].buckets[].handsOnMinutes", "hands_on"},
                                                        {"projects[].buckets[].supervisingMinutes", "supervising"}}},
                    {"notCollected", thisProject.notCollected + periods->notCollected}};
}

}  // namespace tavi
