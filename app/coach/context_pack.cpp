#include "app/coach/context_pack.h"

#include "app/readings/patterns/check_ins/check_in_patterns.h"
#include "app/readings/patterns/check_ins/insight_priority.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/state/check_in_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "app/state/state_areas.h"
#include "app/state/telemetry_state.h"
#include "app/state/workload_state.h"
#include "app/store/work_record_repository.h"
#include "app/studies/consent_services.h"
#include "base/clock.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kWindowDays = 90;
constexpr int kDemandDays = 14;
constexpr int kThinSignalPoints = 10;
constexpr std::size_t kMaxReflections = 6;
constexpr std::size_t kMaxInflections = 4;
constexpr std::size_t kMaxDerailers = 3;
constexpr std::size_t kMaxInsights = 3;
constexpr std::size_t kMaxLabels = 4;
constexpr qsizetype kNoteLimit = 200;
constexpr double kTrendStep = 0.4;
constexpr double kSmallestMove = 5.0;
constexpr int kLongitudinalDays = 84;
constexpr int kLongitudinalWeeks = 8;

QString cutNote(const QString& note) { return note.size() > kNoteLimit ? cutTo(note, kNoteLimit - 1) + "…" : note; }

// Counts in order of first appearance, the most frequent first; the sort is stable, so ties keep that order.
template <class Key>
std::vector<std::pair<Key, int>> rankedCounts(const std::vector<Key>& occurrences, std::size_t limit) {
  std::vector<std::pair<Key, int>> counts;
  for (const Key& key : occurrences) {
    auto found = std::ranges::find(counts, key, &std::pair<Key, int>::first);
    if (found == counts.end())
      counts.emplace_back(key, 1);
    else
      ++found->second;
  }
  std::ranges::stable_sort(counts, std::greater{}, &std::pair<Key, int>::second);
  if (counts.size() > limit) counts.resize(limit);
  return counts;
}

JsonObject periodOf(const TimewarpRead& read, std::span<const CheckIn> kept) {
  return {{"start", dayKey(read.start)},
          {"end", dayKey(read.end)},
          {"days", calendarDaysBetween(read.start, read.end)},
          {"checkInCount", int(kept.size())},
          {"notedCount", countWhere(kept, [](const CheckIn& checkIn) { return !checkIn.note.value_or("").isEmpty(); })},
          {"thinSignal", read.summary.checkInCount < kThinSignalPoints}};
}

JsonObject workStateOf(const TimewarpRead& read) {
  std::vector<QString> labels;
  for (const TimewarpPoint& point : read.points)
    if (!point.isMarker) labels.push_back(point.label);
  JsonObject distribution;
  for (const auto& [label, count] : rankedCounts(labels, kMaxLabels)) distribution.append(label, count);
  return {{"dominantLabel", read.summary.dominantLabel},
          {"averageKScore", round2(read.summary.averageKScore)},
          {"confidence", kTimewarpConfidences.id(read.summary.confidence)},
          {"distribution", distribution}};
}

JsonObject ratingsOf(std::span<const CheckIn> kept) {
  std::vector<double> ratings;
  for (const CheckIn& checkIn : kept)
    if (!checkIn.ratingIsDerived) ratings.push_back(checkIn.rating);
  if (ratings.empty()) return {{"reportedCount", 0}};
  const std::size_t half = ratings.size() / 2;
  QString trend = "stable";
  if (half >= 2) {
    const double first = *meanOf(std::span(ratings).first(half));
    const double second = *meanOf(std::span(ratings).subspan(half));
    if (second - first > kTrendStep)
      trend = "rising";
    else if (first - second > kTrendStep)
      trend = "declining";
  }
  return {{"average", round2(*meanOf(ratings))}, {"trend", trend}, {"reportedCount", int(ratings.size())}};
}

JsonArray derailersOf(std::span<const CheckIn> kept) {
  std::vector<TaviDerailer> hits;
  for (const CheckIn& checkIn : kept) hits.insert(hits.end(), checkIn.derailersHit.begin(), checkIn.derailersHit.end());
  JsonArray derailers;
  for (const auto& [derailer, count] : rankedCounts(hits, kMaxDerailers))
    derailers.push_back(JsonObject{{"derailer", kDerailers.label(derailer)}, {"count", count}});
  return derailers;
}

JsonObject protectionOf(std::span<const CheckIn> kept, const std::optional<StartingModel>& model) {
  JsonObject protection;
  if (model && model->protectionTarget) protection.append("target", kProtectionTargets.label(*model->protectionTarget));
  const int asked = countWhere(kept, [](const CheckIn& checkIn) { return checkIn.protectedTarget.has_value(); });
  const int held = countWhere(kept, [](const CheckIn& checkIn) { return checkIn.protectedTarget == true; });
  protection.append("asked", asked);
  if (asked > 0) protection.append("holdRate", round2(double(held) / asked));
  return protection;
}

JsonArray inflectionsOf(const TimewarpRead& read, bool includeNotes) {
  const auto& points = read.points;
  if (points.size() < 3) return {};
  struct Change {
    std::size_t index;
    double delta;
  };
  std::vector<Change> changes;
  for (std::size_t i = 1; i < points.size(); ++i)
    changes.push_back({i, points[i].smoothedKScore - points[i - 1].smoothedKScore});
  std::ranges::stable_sort(changes, std::greater{}, [](const Change& change) { return std::abs(change.delta); });
  if (changes.size() > kMaxInflections) changes.resize(kMaxInflections);
  sortBy(changes, &Change::index);
  JsonArray inflections;
  for (const Change& change : changes) {
    const TimewarpPoint& point = points[change.index];
    JsonObject inflection{
        {"at", dayKey(point.at)}, {"direction", change.delta >= 0 ? "up" : "down"}, {"label", point.label}};
    if (includeNotes && !point.note.value_or("").isEmpty()) inflection.append("note", cutNote(*point.note));
    inflections.push_back(inflection);
  }
  return inflections;
}

JsonArray reflectionsOf(std::span<const CheckIn> kept) {
  std::vector<const CheckIn*> noted;
  for (const CheckIn& checkIn : kept)
    if (!trim(checkIn.note.value_or("")).isEmpty()) noted.push_back(&checkIn);
  if (noted.size() > kMaxReflections) noted.erase(noted.begin(), noted.end() - kMaxReflections);
  return jsonArrayOf(noted, [](const CheckIn* checkIn) {
    return JsonObject{
        {"at", dayKey(checkIn->at)}, {"rating", checkIn->rating}, {"note", cutNote(trim(*checkIn->note))}};
  });
}

std::optional<JsonObject> largestMoveOf(std::span<const TlxSelfReport> reports) {
  std::vector<const TlxSelfReport*> scored;
  for (const TlxSelfReport& report : reports)
    if (!report.scores.empty()) scored.push_back(&report);
  if (scored.size() < 2) return std::nullopt;
  std::ranges::stable_sort(scored, std::greater{}, &TlxSelfReport::weekStart);
  const TlxSelfReport& later = *scored[0];
  const TlxSelfReport& earlier = *scored[1];
  std::optional<std::pair<TlxSubscale, double>> largest;
  for (const TlxSubscale subscale : kTlxSubscales.values()) {
    const auto to = later.scores.find(subscale);
    const auto from = earlier.scores.find(subscale);
    if (to == later.scores.end() || from == earlier.scores.end()) continue;
    const double change = to->second - from->second;
    if (!largest || std::abs(change) > std::abs(largest->second)) largest = {subscale, change};
  }
  if (!largest || std::abs(largest->second) < kSmallestMove) return std::nullopt;
  return JsonObject{{"subscale", kTlxSubscales.id(largest->first)},
                    {"direction", largest->second > 0 ? "up" : "down"},
                    {"points", round2(std::abs(largest->second))},
                    {"from_week", earlier.weekStart.key()},
                    {"to_week", later.weekStart.key()}};
}

std::optional<JsonObject> tlxWeekOf(const ContextPackInputs& inputs) {
  if (!inputs.tlxPrediction) return std::nullopt;
  const TlxPrediction& prediction = *inputs.tlxPrediction;
  JsonObject week{{"week_start", prediction.weekStart.key()},
                  {"band_low", round2(prediction.bandLow)},
                  {"band_high", round2(prediction.bandHigh)},
                  {"calibrated", prediction.calibrated},
                  {"basis_weeks", prediction.basisWeekCount}};
  for (const TlxSelfReport& report : inputs.tlxSelfReports)
    if (report.weekStart == prediction.weekStart)
      if (const auto load = tlxLoadIndex(report.weekScores())) {
        week.append("observed_composite", round2(*load));
        break;
      }
  if (inputs.tlxAudit && inputs.tlxAudit->weekStart == prediction.weekStart)
    week.append("verdict", kTlxAuditVerdicts.id(inputs.tlxAudit->verdict));
  if (const auto move = largestMoveOf(inputs.tlxSelfReports)) week.append("largest_move", *move);
  return week;
}

std::optional<JsonObject> workLoopOf(const std::optional<WorkExperiment>& experiment) {
  if (!experiment || isBlank(experiment->displayName().value_or(""))) return std::nullopt;
  JsonObject loop{{"remedy", experiment->remedySlug}, {"target_metric", experiment->targetMetric}};
  if (experiment->capabilityProfile) loop.append("capability_profile", *experiment->capabilityProfile);
  if (const WorkRemedy* remedy = remedyBySlug(experiment->remedySlug))
    loop.append("trigger", kWorkTriggerSignals.id(remedy->trigger));
  const bool completed = experiment->status == WorkExperimentStatus::completed;
  loop.append("status", experiment->status == WorkExperimentStatus::expiredUnseen
                            ? QString("expiredUnseen")
                            : kWorkExperimentStatuses.id(experiment->status));
  loop.append("impact", kWorkImpacts.id(experiment->impact()));
  if (experiment->verdict) loop.append("verdict", kWorkVerdicts.id(*experiment->verdict));
  loop.append("awaiting_verdict", completed && !experiment->verdict);
  if (!experiment->notCollected.isEmpty()) loop.append("not_collected", experiment->notCollected);
  return loop;
}

JsonObject stretchOf(const UnprecedentedStretch& stretch) {
  return {{"start", stretch.start.key()},
          {"end", stretch.end.key()},
          {"days", stretch.days},
          {"times_median", stretch.median == 0 ? 0.0 : round2(stretch.averagePerDay / stretch.median)},
          {"record_days", stretch.historyDays}};
}

std::optional<JsonObject> toolDemandOf(std::vector<ContextPackDemandDay> days, DateTime now) {
  // Calendar days, so that a change of the clocks neither adds nor drops one.
  const DateTime from = now.plusDays(-kDemandDays);
  std::erase_if(days, [&](const ContextPackDemandDay& day) { return day.date < from || day.date > now; });
  if (days.empty()) return std::nullopt;
  sortBy(days, &ContextPackDemandDay::date);
  JsonArray listed;
  for (const ContextPackDemandDay& day : days) {
    JsonObject entry{{"date", dayKey(day.date)}};
    if (!day.baselineImmature && day.densityZ) entry.append("density_z", round2(*day.densityZ));
    entry.append("retry_storms", day.retryStorms);
    entry.append("compactions", day.compactions);
    if (day.longestBlockMinutes) entry.append("longest_block_minutes", *day.longestBlockMinutes);
    listed.push_back(entry);
  }
  return JsonObject{{"baseline_mature", !days.back().baselineImmature},
                    {"maturity_days", days.back().maturityDays},
                    {"record_days", int(days.size())},
                    {"days", listed}};
}

JsonObject projectLoadOf(const ProjectLoadFinding& finding, ContextPackPersona persona) {
  const TlxFrictionHotspot& hot = finding.hotspot;
  const int spanDays = hot.lastWeek - hot.firstWeek;
  const bool longitudinal =
      persona == ContextPackPersona::coach && spanDays >= kLongitudinalDays && hot.readingCount >= kLongitudinalWeeks;
  JsonObject load{{"work_context", finding.workContext},
                  {"subscale", kTlxSubscales.id(TlxSubscale::frustration)},
                  {"provenance", kTlxProvenanceClasses.id(hot.provenance)},
                  {"context_mean", round2(hot.topMean)},
                  {"runner_up_mean", round2(hot.runnerUpMean)},
                  {"lead_points", round2(hot.topMean - hot.runnerUpMean)},
                  {"compared_contexts", hot.contextCount},
                  {"weeks_observed", hot.readingCount},
                  {"longitudinal", longitudinal}};
  if (longitudinal) {
    load.append("span_days", spanDays);
    load.append("span_months", spanDays / 30);
  }
  return load;
}

}  // namespace

double round2(double value) { return double(roundToInt64(value * 100)) / 100; }

std::optional<JsonObject> buildContextPack(const ContextPackInputs& inputs) {
  if (inputs.checkIns.empty()) return std::nullopt;
  const DateTime now = inputs.now;
  std::vector<CheckIn> kept = filtered(inputs.checkIns, [&](const CheckIn& checkIn) {
    return checkIn.at >= now - elapsedDays(kWindowDays) && checkIn.at <= now;
  });
  if (kept.empty()) return std::nullopt;
  sortBy(kept, &CheckIn::at);
  const TimewarpRead read = TimewarpReader().read(kept, inputs.labelOf, kWindowDays, now);

  JsonObject pack{{"schema", kContextPackSchema},
                  {"period", periodOf(read, kept)},
                  {"work_state", workStateOf(read)},
                  {"ratings", ratingsOf(kept)},
                  {"derailers", derailersOf(kept)},
                  {"protection", protectionOf(kept, inputs.startingModel)},
                  {"inflections", inflectionsOf(read, inputs.includeReflections)}};
  if (inputs.includeReflections) pack.append("recent_reflections", reflectionsOf(kept));
  if (inputs.startingModel)
    pack.append("starting_model", JsonObject{{"summary", startingModelSummary(*inputs.startingModel)}});
  if (const auto& synthesis = inputs.weeklySynthesis; synthesis && synthesis->hasEnoughSignal())
    pack.append("weekly_synthesis", JsonObject{{"headline", synthesis->headline},
                                               {"observations", synthesis->observations},
                                               {"recommendation", synthesis->recommendation}});
  if (!inputs.insights.empty())
    pack.append("insights", jsonArrayOf(inputs.insights.first(std::min(inputs.insights.size(), kMaxInsights)),
                                        [](const PatternFinding& finding) {
                                          return JsonObject{{"title", finding.title}, {"body", finding.body}};
                                        }));
  if (const auto week = tlxWeekOf(inputs)) pack.append("tlx_week", *week);
  if (const auto loop = workLoopOf(inputs.experiment)) pack.append("work_loop", *loop);
  if (inputs.stretch) pack.append("unprecedented_stretch", stretchOf(*inputs.stretch));
  if (const auto demand = toolDemandOf(inputs.demandDays, now)) pack.append("tool_demand", *demand);
  if (inputs.projectLoad) pack.append("project_load", projectLoadOf(*inputs.projectLoad, inputs.persona));
  return pack;
}

namespace {

template <class Record>
std::optional<Record> wholeWeekRecord(const Result<std::vector<Record>>& loaded, Date weekStart) {
  if (!loaded) return std::nullopt;
  const Record* found = firstWhere(
      *loaded, [&](const Record& record) { return record.weekStart == weekStart && !record.workContextHash; });
  return found ? std::optional(*found) : std::nullopt;
}

// The experiment that runs now: the newest active one.
std::optional<WorkExperiment> currentExperiment(const TelemetryState& telemetry) {
  if (!telemetry.workLoopHistory()) return std::nullopt;
  const WorkExperiment* newest = nullptr;
  for (const WorkExperiment& experiment : *telemetry.workLoopHistory())
    if (experiment.status == WorkExperimentStatus::active && (!newest || experiment.createdAt > newest->createdAt))
      newest = &experiment;
  return newest ? std::optional(*newest) : std::nullopt;
}

std::vector<ContextPackDemandDay> demandDaysOf(const TelemetryState& telemetry) {
  std::vector<ContextPackDemandDay> days;
  for (const DemandBucket& bucket : telemetry.demandBucketsByTime()) {
    if (bucket.hourStartUtc) continue;
    const auto& baseline = bucket.baseline;
    days.push_back({.date = bucket.date,
                    .densityZ = baseline ? baseline->toolCallDensityZ : std::nullopt,
                    .retryStorms = bucket.retryStormCount,
                    .compactions = bucket.compactionEventCount,
                    .longestBlockMinutes = bucket.longestUnbrokenBlockMinutes,
                    .maturityDays = baseline ? baseline->maturityDays : 0,
                    .baselineImmature = !baseline || baseline->isImmature});
  }
  return days;
}

}  // namespace

std::optional<JsonObject> buildContextPack(StateAreas& controller, bool includeReflections,
                                           ContextPackPersona persona) {
  const DateTime now = controller.clock().now();
  const Date weekStart = now.localDate().weekStart();
  WorkRecordRepository& records = controller.repository();
  const auto selfReports = records.read(kinds::kTlxSelfReports);
  return buildContextPack(
      {.checkIns = controller.checkIns().earliestFirst(),
       .includeReflections = includeReflections,
       .persona = persona,
       .startingModel = controller.profile().startingModel(),
       .weeklySynthesis = controller.readings().weeklySynthesis(),
       .insights = controller.readings().checkInPatterns(),
       .tlxPrediction = wholeWeekRecord(records.read(kinds::kTlxPredictions), weekStart),
       .tlxAudit = wholeWeekRecord(records.read(kinds::kTlxAudits), weekStart),
       .tlxSelfReports = selfReports ? std::span<const TlxSelfReport>(*selfReports) : std::span<const TlxSelfReport>(),
       .experiment = currentExperiment(controller.telemetry()),
       .stretch = controller.telemetry().unprecedentedStretch(),
       .demandDays = demandDaysOf(controller.telemetry()),
       .projectLoad = controller.consents().switches.cloudCoachGranted() ? controller.workload().projectLoadFinding()
                                                                         : std::nullopt,
       .labelOf = bandLabelsOr("Steady"),
       .now = now});
}

std::optional<JsonObject> contextPackMetadata(StateAreas& controller) {
  const SharingSwitches& switches = controller.consents().switches;
  if (!switches.cloudCoachGranted()) return std::nullopt;
  auto pack = buildContextPack(controller, switches.reflectionsShared());
  if (!pack) return std::nullopt;
  return contextPackMetadata(controller, *std::move(pack));
}

JsonObject contextPackMetadata(StateAreas& controller, JsonObject pack) {
  const JsonObject consent{{"offDeviceProcessing", true},
                           {"scopes", controller.consents().switches.coachContextScopes()},
                           {"timestampUtc", controller.clock().now().toUtc()}};
  return JsonObject{{"source", "desktop-context-pack"}, {"consent", consent}, {"localContext", std::move(pack)}};
}

}  // namespace tavi
