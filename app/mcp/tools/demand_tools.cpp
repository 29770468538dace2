#include <map>

#include "app/mcp/tools/mcp_tool_runner.h"
#include "app/mcp/tools/projects_block.h"
#include "app/state/tavi_controller.h"
#include "base/lists.h"
#include "base/optionals.h"

namespace tavi {
namespace {

constexpr double kAboveBaselineZ = 1;

using Buckets = std::vector<const DemandBucket*>;

template <class Keep>
Buckets bucketsByTime(const std::optional<DemandReading>& demand, Keep keep) {
  Buckets buckets;
  if (!demand) return buckets;
  for (const DemandBucket& bucket : demand->buckets)
    if (keep(bucket)) buckets.push_back(&bucket);
  sortBy(buckets, &DemandBucket::date);
  return buckets;
}

// Left out when no bucket has the figure.
template <class Figure>
Json largest(const Buckets& buckets, Figure figure) {
  return omitIfNull(std::invoke(figure, *maxBy(buckets, figure)));
}

Json summaryRow(const char* dateKey, Date date, const Buckets& buckets) {
  const auto isImmature = [](const DemandBucket* bucket) { return !bucket->baseline || bucket->baseline->isImmature; };
  return JsonObject{
      {dateKey, date},
      {"failureModeCollectionLive", std::ranges::all_of(buckets, &DemandBucket::failureModeCollectionLive)},
      {"toolCallCount", sumOf(buckets, &DemandBucket::toolCallCount)},
      {"promptCount", sumOf(buckets, &DemandBucket::promptCount)},
      {"retryCount", sumOf(buckets, &DemandBucket::retryCount)},
      {"retryStormCount", sumOf(buckets, &DemandBucket::retryStormCount)},
      {"compactionEventCount", sumOf(buckets, &DemandBucket::compactionEventCount)},
      {"contextWindowPeakPct", largest(buckets, &DemandBucket::contextWindowPeakPct)},
      {"agentLoopDepthMax", largest(buckets, &DemandBucket::agentLoopDepthMax)},
      {"longestUnbrokenBlockMinutes", largest(buckets, &DemandBucket::longestUnbrokenBlockMinutes)},
      {"isImmature", std::ranges::any_of(buckets, isImmature)}};
}

JsonArray summaryRows(const Buckets& buckets, McpGranularity granularity) {
  if (granularity == McpGranularity::day)
    return jsonArrayOf(buckets,
                       [](const DemandBucket* bucket) { return summaryRow("date", bucket->date.date(), {bucket}); });
  std::map<Date, Buckets> weeks;
  for (const DemandBucket* bucket : buckets) weeks[bucket->date.date().weekStart()].push_back(bucket);
  return jsonArrayOf(weeks, [](const auto& week) { return summaryRow("weekOf", week.first, week.second); });
}

Json stretchBlock(const std::optional<UnprecedentedStretch>& run) {
  if (!run) return Json::absent();
  return JsonObject{{"start", run->start},
                    {"end", run->end},
                    {"days", run->days},
                    {"timesMedian", run->median == 0 ? 0.0 : roundTo(run->averagePerDay / run->median, 2)},
                    {"recordDays", run->historyDays}};
}

Json windowTotals(const Buckets& buckets) {
  if (buckets.empty()) return Json::absent();
  std::optional<int> sessionMinutes;
  for (const DemandBucket* bucket : buckets) addIfPresent(sessionMinutes, bucket->sessionMinutes);
  return JsonObject{{"toolCallCount", sumOf(buckets, &DemandBucket::toolCallCount)},
                    {"retryCount", sumOf(buckets, &DemandBucket::retryCount)},
                    {"retryStormCount", sumOf(buckets, &DemandBucket::retryStormCount)},
                    {"compactionEventCount", sumOf(buckets, &DemandBucket::compactionEventCount)},
                    {"sessionMinutes", omitIfNull(sessionMinutes)},
                    {"longestUnbrokenBlockMinutes", largest(buckets, &DemandBucket::longestUnbrokenBlockMinutes)}};
}

Json baselineDelta(const std::optional<DemandBaseline>& baseline) {
  if (!baseline) return Json::absent();
  return JsonObject{{"basis", "withinPersonZ"},
                    {"toolCallDensityZ", omitIfNull(baseline->toolCallDensityZ)},
                    {"retryZ", omitIfNull(baseline->retryZ)},
                    {"compactionZ", omitIfNull(baseline->compactionZ)},
                    {"maturityDays", baseline->maturityDays},
                    {"isImmature", baseline->isImmature}};
}

Json checkpoints(const std::optional<DemandReading>& demand, DateTime since, DateTime now) {
  if (!demand || demand->events.empty()) return Json::absent();
  int count = 0;
  JsonObject kinds;
  std::optional<DateTime> lastPass;
  for (const DemandEvent& event : demand->events) {
    if (event.kind == u"verification_pass") lastPass = event.at;
    if (event.at < since) continue;
    ++count;
    kinds.set(event.kind, kinds[event.kind].as<int>().value_or(0) + 1);
  }
  return JsonObject{{"countInWindow", count},
                    {"kinds", onlyIf(count > 0, kinds)},
                    {"lastVerificationPassAt", omitIfNull(lastPass)},
                    {"minutesSinceLastVerificationPass", lastPass ? inMinutes(now - *lastPass) : Json::absent()}};
}

Json advice(bool warranted, const char* reason, const char* guidance, const JsonObject& figures = {}) {
  return JsonObject{{"warranted", warranted}, {"reason", reason}}.merge(figures).set("guidance", guidance);
}

// Whether the agent may raise the workload unprompted.
Json intervention(bool askPending, const std::optional<DemandBaseline>& baseline) {
  if (askPending)
    return advice(false, "tavi_holds_the_ask",
                  "Tavi is already asking the user something today. Do not add a second ask. Answer what they asked "
                  "you, and stop there.");
  if (!baseline)
    return advice(false, "no_baseline",
                  "No within-person baseline yet, so nothing here can be called unusual. Say nothing about how the "
                  "work is going.");
  if (baseline->isImmature)
    return advice(false, "baseline_immature",
                  "The baseline is still filling. A reading against it would not mean anything yet.",
                  {{"maturityDays", baseline->maturityDays}});
  if (!baseline->retryZ && !baseline->toolCallDensityZ && !baseline->compactionZ)
    return advice(false, "baseline_flat",
                  "This user's baseline holds no spread on any dimension, so nothing here can be called usual or "
                  "unusual. Say nothing about how the work is going.");

  QStringList above;
  if (baseline->retryZ >= kAboveBaselineZ) above.append("retries");
  if (baseline->toolCallDensityZ >= kAboveBaselineZ) above.append("tool-call density");
  if (baseline->compactionZ >= kAboveBaselineZ) above.append("compactions");
  if (above.isEmpty())
    return advice(false, "nothing_unusual",
                  "Nothing reads unusual against this user's own baseline. Do not manufacture an observation.");
  return advice(true, "above_own_baseline",
                "Offer once, at the next checkpoint the work produces. Never mid-task and never on a clock. Describe "
                "the work, not the person. If they decline, drop it for the rest of the session.",
                {{"dimensions", above}});
}

}  // namespace

McpToolResult McpToolRunner::getDemandSummary(const McpDateRange& range, McpGranularity granularity) {
  const std::optional<DemandReading>& demand = controller_.telemetry().lastDemandReading();
  if (!demand || demand->buckets.empty())
    return McpToolError{"No demand telemetry yet. Either no tool is paired, or nothing has synced."};
  const Buckets buckets =
      bucketsByTime(demand, [&](const DemandBucket& bucket) { return range.contains(bucket.date); });
  if (buckets.empty()) return McpToolError{"No demand telemetry in that window."};
  return JsonObject{{"granularity", kMcpGranularities.id(granularity)},
                    {"buckets", summaryRows(buckets, granularity)},
                    {"unprecedentedStretch", stretchBlock(controller_.telemetry().unprecedentedStretch())}};
}

McpToolResult McpToolRunner::getWorkDemandContext(const Cwd& cwd, int windowHours) {
  const std::optional<DemandReading>& demand = controller_.telemetry().lastDemandReading();
  const std::optional<ProjectPeriods>& periods = controller_.telemetry().projectPeriods();
  if ((!demand || (demand->buckets.empty() && demand->events.empty())) && (!periods || periods->contexts.empty()))
    return McpToolError{"No work-demand telemetry yet. Either no tool is paired, or nothing has synced."};

  const DateTime now = controller_.clock().now().toUtc();
  const DateTime since = now - hours(windowHours);
  const Buckets buckets =
      bucketsByTime(demand, [&](const DemandBucket& bucket) { return bucket.date.date() >= since.date(); });
  const std::optional<DemandBaseline> baseline = buckets.empty() ? std::nullopt : buckets.back()->baseline;

  JsonObject answer{
      {"generatedAt", now},
      {"window", JsonObject{{"hours", windowHours}, {"from", since}, {"to", now}, {"resolution", "day"}}},
      {"windowTotals", windowTotals(buckets)},
      {"baselineDelta", baselineDelta(baseline)},
      {"checkpoints", checkpoints(demand, since, now)},
      {"projects", projectsBlock(periods, projects_.resolveThisProject(cwd))},
      {"activeTimeQuantities", JsonObject{{"days[].longestUnbrokenBlockMinutes", "block_coverage"},
                                          {"weeks[].longestUnbrokenBlockMinutes", "block_coverage"},
                                          {"windowTotals.sessionMinutes", "coverage"},
                                          {"windowTotals.longestUnbrokenBlockMinutes", "block_coverage"}}},
      {"intervention", intervention(isAskPending(), baseline)}};
  QStringList notCollected{"currentSession", "gaps"};
  for (const char* member : {"windowTotals", "baselineDelta", "checkpoints"})
    if (!answer.contains(member)) notCollected.append(member);
  return answer.set("notCollected", notCollected);
}

}  // namespace tavi
