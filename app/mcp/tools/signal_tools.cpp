#include <map>

#include "app/checkins/mood.h"
#include "app/live/live_services.h"
#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/mcp/tools/mcp_tool_schema.h"
#include "app/model/chronotype.h"
#include "app/readings/load/wellbeing/wellbeing_classifier.h"
#include "app/readings/patterns/check_ins/check_in_patterns.h"
#include "app/readings/patterns/check_ins/insight_priority.h"
#include "app/readings/patterns/check_ins/metric_trends.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/state/check_in_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "app/state/state_areas.h"
#include "app/store/work_record_repository.h"
#include "base/clock.h"
#include "base/lists.h"
#include "base/running_mean.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kNoStartingModel[] = "No starting model yet. Onboarding has not been completed.";
constexpr int kLongestTrendDays = 365;

using CheckIns = std::span<const CheckIn>;

template <class Table, class Enum>
Json named(const Table& table, Enum value) {
  return JsonObject{{"id", table.id(value)}, {"label", table.label(value)}};
}

template <class Table, class Enum>
Json named(const Table& table, const std::optional<Enum>& value) {
  return value ? named(table, *value) : Json();
}

template <class Table, class Enum>
Json named(const Table& table, const std::vector<Enum>& values) {
  return jsonArrayOf(values, [&](Enum value) { return named(table, value); });
}

Json keptLabel(const std::optional<ChronotypeLabel>& label) {
  if (!label) return Json::absent();
  return JsonObject{
      {"bird", named(kChronotypeBirds, label->bird)},
      {"meaning", fmt("{} of {} days {}.", label->daysMatchingBird, label->daysWithFirstPrompt,
                      kChronotypeBirds[label->bird].dayPhrase)},
      {"wouldStartByChoice", kChronotypeAnswers.id(label->answer)},
      {"window", JsonObject{{"from", label->windowStart.localDate()}, {"to", label->windowEnd.localDate()}}},
      {"keptAt", label->keptAt}};
}

// The most frequent first, those tied in the order first seen.
Json countsOf(std::vector<std::pair<QString, int>> entries) {
  sortByDescending(entries, [](const auto& entry) { return entry.second; });
  JsonObject json;
  for (const auto& [key, count] : entries) json.append(key, count);
  return json;
}

Json countsOf(const OrderedMap<QString, int>& counts) { return countsOf(counts.entries()); }

Json stateDistribution(CheckIns checkIns) {
  const QString steady = "Steady";
  // The labels are the few of the mood bands, each text in one place, so a short list told apart by where the text
  // lies is counted faster than a map would hash each one. The texts listed all differ, so one found where its text
  // lies is the one that says the same; the fallback is the same word as one band's, in another place.
  std::vector<std::pair<QString, int>> counts;
  counts.reserve(16);
  for (const CheckIn& checkIn : checkIns) {
    const QString label = bandLabelFor(kScoreOf(checkInGridPoint(checkIn)), steady);
    const auto isSameText = [&](const std::pair<QString, int>& count) {
      return count.first.constData() == label.constData() && count.first.size() == label.size();
    };
    const auto saysSame = [&](const std::pair<QString, int>& count) { return count.first == label; };
    auto counted = std::ranges::find_if(counts, isSameText);
    if (counted == counts.end()) counted = std::ranges::find_if(counts, saysSame);
    if (counted != counts.end()) {
      ++counted->second;
    } else {
      counts.emplace_back(label, 1);
    }
  }
  return countsOf(std::move(counts));
}

Json derailerCounts(CheckIns checkIns) {
  OrderedMap<QString, int> counts;
  for (const CheckIn& checkIn : checkIns)
    for (const TaviDerailer derailer : checkIn.derailersHit) ++counts[kDerailers.id(derailer)];
  return countsOf(counts);
}

Json weeklyRatings(CheckIns checkIns) {
  std::map<Date, RunningMean> weeks;
  // Check-ins come in time order, so the week of one is nearly always the week of the one before.
  auto week = weeks.end();
  for (const CheckIn& checkIn : checkIns) {
    const Date start = checkIn.day().weekStart();
    if (week == weeks.end() || week->first != start) week = weeks.try_emplace(start).first;
    week->second.add(checkIn.rating);
  }
  return jsonArrayOf(weeks, [](const auto& week) {
    return JsonObject{{"weekOf", week.first},
                      {"averageRating", roundTo(*week.second.value(), 2)},
                      {"checkInCount", week.second.count()}};
  });
}

Json trendRow(const MetricTrend& trend) {
  constexpr auto kDirections = enumTable<TrendDirection>({{TrendDirection::improving, "improving"},
                                                          {TrendDirection::worsening, "worsening"},
                                                          {TrendDirection::flat, "flat"}});
  return JsonObject{{"metric", kTaviMetrics.id(trend.metric)},
                    {"direction", kDirections.id(trend.direction)},
                    {"weeks", trend.values.size()}};
}

Json inflectionRow(const Inflection& turn) {
  return JsonObject{{"date", turn.date}, {"headline", turn.headline}, {"detail", turn.detail}};
}

Json patternRow(const PatternFinding& finding) { return JsonObject{{"title", finding.title}, {"body", finding.body}}; }

Json liveLoad(const LiveServices* live, DateTime now) {
  if (!live || !live->server().isListening()) return Json::absent();
  return JsonObject{{"level", live->server().demand().y},
                    {"concurrency", live->server().demand().x},
                    {"todaysHeaviestSustainedMinute", live->demandModel().todayValue(now)},
                    {"isCalibrated", live->demandModel().isCalibrated()}};
}

}  // namespace

namespace {

using namespace mcp_tool_schema;

constexpr const char* kGetStartingModel =
    "The user's starting model: intention, protection target, and insight priorities. Use to understand what they are "
    "working toward before giving advice.";

constexpr const char* kGetSignals =
    "Derived aggregates only — state distribution, rating trends, derailers, and dated inflection points. Contains no "
    "journal text.";

constexpr const char* kGetCurrentState =
    "The current wellbeing classification: state, the signals behind it, and a confidence/immaturity flag. Below the "
    "evidence floor this is the same neutral \"Learning\" state the menu bar shows — never a fabricated level. Use for "
    "\"how am I doing right now\" at a glance, before a longer read. On a Mac running the live waterline this also "
    "carries `liveLoad`: `level` and `concurrency` now, and today's heaviest sustained minute, each 0..1 on the "
    "person's own scale. `isCalibrated: false` means that scale is still forming — read it as rough, not as low. "
    "`liveLoad` absent means nothing is watching, which is not the same as quiet.";

constexpr const char* kGetWeeklySynthesis =
    "The weekly synthesis: a headline, a few observations, and one recommendation, built from the trailing week of "
    "check-ins. Below the evidence floor this is a real \"not enough signal yet\" read, not a placeholder. Use for "
    "\"what is this week telling me\".";

McpToolResult getStartingModel(McpToolContext& context) {
  const std::optional<StartingModel>& model = context.controller.profile().startingModel();
  if (!model) return McpToolError{kNoStartingModel};
  const auto label = context.controller.repository().readChronotypeLabel();
  if (!label) return McpToolError::readFailed();
  return JsonObject{{"intention", named(kIntentions, model->currentIntention)},
                    {"protectionTarget", named(kProtectionTargets, model->protectionTarget)},
                    {"insightPriorities", named(kInsightPriorities, insightPrioritiesFor(*model))},
                    {"summary", startingModelSummary(*model)},
                    {"keptLabel", keptLabel(*label)}};
}

McpToolResult getSignals(McpToolContext& context, const McpDateRange& range) {
  const CheckInState& state = context.controller.checkIns();
  const CheckIns checkIns = range.slice(state.earliestFirst());
  // Another range that holds the same check-ins has the same answer.
  const Json inputs = JsonObject{{"checkIns", state.revision()},
                                 {"first", checkIns.empty() ? Json() : Json(checkIns.front().at)},
                                 {"count", checkIns.size()}};
  return context.keptAnswer("get_signals", inputs, [&]() -> McpToolResult {
    if (checkIns.empty()) return McpToolError{"No check-ins in that window."};
    const Date first = checkIns.front().day();
    const Date last = checkIns.back().day();
    const int days = std::min(last - first + 1, kLongestTrendDays);
    // The starting model has a scope of its own, so the patterns are found without it.
    const std::vector<PatternFinding> patterns = CheckInPatterns::findAll(checkIns, StartingModel());
    const MetricMovement movement = metricMovement(PeriodBucket::week, checkIns, last, days);
    return JsonObject{{"window", JsonObject{{"from", first}, {"to", last}}},
                      {"checkInCount", checkIns.size()},
                      {"averageRating", roundTo(*meanOf(checkIns, &CheckIn::rating), 2)},
                      {"stateDistribution", stateDistribution(checkIns)},
                      {"ratingTrend", weeklyRatings(checkIns)},
                      {"trends", jsonArrayOf(movement.trends, trendRow)},
                      {"derailers", derailerCounts(checkIns)},
                      {"patterns", jsonArrayOf(patterns, patternRow)},
                      {"inflections", jsonArrayOf(movement.inflections, inflectionRow)}};
  });
}

McpToolResult getCurrentState(McpToolContext& context) {
  const std::optional<ClassifiedState>& reading = context.controller.readings().liveReading();
  if (!reading) return McpToolError{"Not enough evidence yet to classify a current state."};
  return JsonObject{{"state", kWellbeingStates.id(reading->state)},
                    {"confidence", reading->confidence},
                    {"primarySignals", reading->signals},
                    {"isImmature", reading->immature},
                    {"at", reading->asOf},
                    {"liveLoad", liveLoad(context.live, context.controller.clock().now())}};
}

McpToolResult getWeeklySynthesis(McpToolContext& context) {
  const std::optional<WeeklySynthesis>& synthesis = context.controller.readings().weeklySynthesis();
  if (!synthesis) return McpToolError{kNoStartingModel};
  return JsonObject{{"weekOf", synthesis->weekOf.localDate()}, {"headline", synthesis->headline},
                    {"observations", synthesis->observations}, {"recommendation", synthesis->recommendation},
                    {"checkInCount", synthesis->checkInCount}, {"hasEnoughSignal", synthesis->hasEnoughSignal()}};
}

}  // namespace

std::vector<McpTool> signalTools() {
  using enum McpScope;
  return {
      tool("get_starting_model", kGetStartingModel, model, schema({}),
           [](McpToolContext& context, const Json&) { return getStartingModel(context); }),
      tool("get_signals", kGetSignals, signals, schema({range()}),
           [](McpToolContext& context, const Json& args) { return getSignals(context, rangeOf(args)); }),
      tool("get_current_state", kGetCurrentState, signals, schema({}),
           [](McpToolContext& context, const Json&) { return getCurrentState(context); }),
      tool("get_weekly_synthesis", kGetWeeklySynthesis, signals, schema({}),
           [](McpToolContext& context, const Json&) { return getWeeklySynthesis(context); }),
  };
}

}  // namespace tavi
