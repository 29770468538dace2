#include <map>

#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/mcp/tools/mcp_tool_schema.h"
#include "app/mcp/tools/projects_block.h"
#include "app/state/state_areas.h"
#include "app/state/telemetry_state.h"
#include "base/clock.h"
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

namespace {

using namespace mcp_tool_schema;

constexpr const char* kGetDemandSummary =
    "The demand gauge band: tool-call density, retries, compaction, context budget, loop depth, and unbroken work "
    "stretches — named counters, never blended into one score. Use for \"check my Tavi data before I start this\" or "
    "\"how loaded has this week been\".";

constexpr const char* kGetWorkDemandContext =
    "Metadata about the recent demand of the work: window totals, deltas against your own baseline, and work "
    "checkpoints (verification runs going green, commits) with time since the last pass. Counters only — the user's "
    "own declared goal for the day is not here; it comes from get_plans, which needs its own grant. Dimensions with no "
    "data are listed in notCollected, never guessed. Use before proposing how to structure the next stretch of work — "
    "suggest at boundaries the work produced, never on a clock. If you also hold Plans & moves and the work looks to "
    "have moved away from the declared intention, that is a question for the user (\"deliberate scope change, or "
    "drift?\"), never a conclusion you assert. Check intervention.warranted before raising any of this unprompted: "
    "false means say nothing about how the work is going — either Tavi already holds the day's one ask, or the "
    "baseline cannot support a claim. Honour it rather than reasoning around it; intervention.guidance says what to do "
    "in each case. The projects block cuts the same kind of counters per work context, over its own window rather than "
    "the one above — read projects.window for the span and the gap rule it was split with. Each entry is keyed by an "
    "opaque digest and by provenance: a day a collector watched and the same day rebuilt from a transcript are "
    "separate rows and must not be added. Repository names are never returned. Pass your own working directory as cwd "
    "and read projects.thisProject to find the entry you are in; anything else in the list is a project you cannot "
    "name and must not try to. handsOnMinutes and supervisingMinutes are two separate figures — report them separately "
    "and never add them together, because a long agent run is not that many minutes of anyone's attention. Every entry "
    "carries its own notCollected list, and a dimension named there is unmeasured, not zero.";

McpToolResult getDemandSummary(McpToolContext& context, const McpDateRange& range, McpGranularity granularity) {
  const std::optional<DemandReading>& demand = context.controller.telemetry().lastDemandReading();
  if (!demand || demand->buckets.empty())
    return McpToolError{"No demand telemetry yet. Either no tool is paired, or nothing has synced."};
  const Buckets buckets =
      bucketsByTime(demand, [&](const DemandBucket& bucket) { return range.contains(bucket.date); });
  if (buckets.empty()) return McpToolError{"No demand telemetry in that window."};
  return JsonObject{{"granularity", kMcpGranularities.id(granularity)},
                    {"buckets", summaryRows(buckets, granularity)},
                    {"unprecedentedStretch", stretchBlock(context.controller.telemetry().unprecedentedStretch())}};
}

McpToolResult getWorkDemandContext(McpToolContext& context, const std::optional<QString>& cwd, int windowHours) {
  const std::optional<DemandReading>& demand = context.controller.telemetry().lastDemandReading();
  const std::optional<ProjectPeriods>& periods = context.controller.telemetry().projectPeriods();
  if ((!demand || (demand->buckets.empty() && demand->events.empty())) && (!periods || periods->contexts.empty()))
    return McpToolError{"No work-demand telemetry yet. Either no tool is paired, or nothing has synced."};

  const DateTime now = context.controller.clock().now().toUtc();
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
      {"projects", projectsBlock(periods, context.projects.resolveThisProject(cwd))},
      {"activeTimeQuantities", JsonObject{{"days[].longestUnbrokenBlockMinutes", "block_coverage"},
                                          {"weeks[].longestUnbrokenBlockMinutes", "block_coverage"},
                                          {"windowTotals.sessionMinutes", "coverage"},
                                          {"windowTotals.longestUnbrokenBlockMinutes", "block_coverage"}}},
      {"intervention", intervention(context.isAskPending(), baseline)}};
  QStringList notCollected{"currentSession", "gaps"};
  for (const char* member : {"windowTotals", "baselineDelta", "checkpoints"})
    if (!answer.contains(member)) notCollected.append(member);
  return answer.set("notCollected", notCollected);
}

}  // namespace

std::vector<McpTool> demandTools() {
  using enum McpScope;
  static constexpr Count kWindowHours{"windowHours", "Trailing window in hours.", 24, 168};
  return {
      tool("get_demand_summary", kGetDemandSummary, demand, schema({range(), granularity()}),
           [](McpToolContext& context, const Json& args) {
             return getDemandSummary(context, rangeOf(args), granularityOf(args));
           }),
      tool("get_work_demand_context", kGetWorkDemandContext, demand, schema({kWindowHours.property(), cwd()}),
           [](McpToolContext& context, const Json& args) {
             return getWorkDemandContext(context, cwdOf(args), kWindowHours.of(args));
           }),
  };
}

}  // namespace tavi
