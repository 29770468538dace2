#include "app/mcp/tools/mcp_tool_catalogue.h"

#include "app/mcp/tools/in_session_move.h"
#include "app/mcp/tools/mcp_tool_runner.h"
#include "app/mcp/tools/tool_descriptions.h"
#include "base/text.h"

namespace tavi {
namespace {

// A whole-number argument: what its schema promises and what is read are the same bounds.
struct Count {
  const char* name;
  const char* meaning;
  int fallback;
  int maximum;

  JsonObject::Member property() const {
    return {name, JsonObject{{"type", "integer"},
                             {"minimum", 1},
                             {"maximum", maximum},
                             {"description", fmt("{} Defaults to {}.", meaning, fallback)}}};
  }
  int of(const Json& arguments) const { return clampTo(arguments.get<int>(name, fallback), 1, maximum); }
};

constexpr Count limit(int fallback, int maximum) { return {"limit", "Maximum results.", fallback, maximum}; }

constexpr Count kCheckInLimit = limit(50, 200);
constexpr Count kSessionLimit = limit(200, 500);
constexpr Count kEntryLimit = limit(20, 100);
constexpr Count kHitLimit = limit(6, 25);
constexpr Count kTranscriptLimit = limit(5, 20);
constexpr Count kWindowHours{"windowHours", "Trailing window in hours.", 24, 168};

JsonObject::Member property(const char* name, const char* type, const char* description) {
  return {name, JsonObject{{"type", type}, {"description", description}}};
}

JsonObject::Member choice(const char* name, const QStringList& values, const char* description) {
  return {name, JsonObject{{"type", "string"}, {"enum", values}, {"description", description}}};
}

JsonObject::Member rangeProperty(const char* description) {
  const JsonObject ends{property("from", "string", "Start, inclusive."), property("to", "string", "End, inclusive.")};
  return {"range", JsonObject{{"type", "object"}, {"description", description}, {"properties", ends}}};
}

Json schema(std::initializer_list<JsonObject::Member> properties, const QStringList& required = {}) {
  return JsonObject{
      {"type", "object"}, {"properties", JsonObject(properties)}, {"required", onlyIf(!required.isEmpty(), required)}};
}

McpDateRange rangeOf(const Json& arguments) { return McpDateRange::fromArgument(arguments["range"]); }
std::optional<QString> cwdOf(const Json& arguments) { return nonBlank(arguments.get<QString>("cwd")); }

McpGranularity granularityOf(const Json& arguments) {
  return kMcpGranularities.fromId(arguments.get<QString>("granularity")).value_or(McpGranularity::day);
}

McpToolResult moodTimeline(McpToolRunner& runner, const Json& arguments) {
  const McpDateRange range = rangeOf(arguments);
  if (range.isOpen()) return McpToolError{"get_mood_timeline needs a range with at least one of from/to."};
  return runner.getMoodTimeline(range, granularityOf(arguments));
}

McpToolResult inSessionMove(McpToolRunner& runner, const Json& arguments) {
  if (const auto trigger = nonBlank(arguments.get<QString>("trigger"))) return runner.getInSessionMove(*trigger);
  return McpToolError{
      "get_in_session_move needs a trigger: approach_churn_detected, goal_drift_detected, progress_stalled, "
      "large_accepted_change or session_compacted."};
}

using Read = std::function<McpToolResult(McpToolRunner& runner, const Json& arguments)>;

// A tool that has its answer without waiting.
McpTool tool(const char* name, const char* description, McpScope scope, Json inputSchema, Read read) {
  return {name, description, scope, std::move(inputSchema),
          [read](McpToolRunner& runner, const Json& arguments) { return readyTask(read(runner, arguments)); }};
}

McpTool searchTool(const char* name, const char* description, McpScope scope,
                   McpToolResult (McpToolRunner::*search)(const QString&, int)) {
  const auto query = property("query", "string", "The question, in natural language.");
  return tool(name, description, scope, schema({query, kHitLimit.property()}, {"query"}),
              [name, search](McpToolRunner& runner, const Json& arguments) -> McpToolResult {
                const QString question = arguments.get<QString>("query", {});
                if (isBlank(question)) return McpToolError{fmt("{} needs a query string.", name)};
                return (runner.*search)(question, kHitLimit.of(arguments));
              });
}

std::vector<McpTool> buildCatalogue() {
  using namespace tool_descriptions;
  using enum McpScope;
  using Runner = McpToolRunner;

  const auto range = rangeProperty("Inclusive date window. ISO-8601 dates or timestamps.");
  const auto range90 =
      rangeProperty("Inclusive date window, ISO-8601. Defaults to the last 90 days; at most 365 days are served.");
  const auto granularity =
      choice("granularity", kMcpGranularities.ids(kMcpGranularities.values()), "Bucket size. Defaults to day.");
  const auto cwd = property("cwd", "string",
                            "Your own working directory, so this Mac can tell you which project digest you are in. "
                            "Resolved and hashed locally; never echoed back and never sent anywhere.");
  const auto hourly = property("hours", "boolean",
                               "Add hour-by-hour tool calls, failures and compactions to each day. Defaults to false.");
  const auto trigger =
      choice("trigger", kInSessionTriggers.ids(kInSessionTriggers.values()), "The pattern you saw in this session.");

  return {
      tool("get_recent_checkins", kGetRecentCheckins, checkins, schema({range, kCheckInLimit.property()}),
           [](Runner& runner, const Json& args) {
             return runner.getRecentCheckins(rangeOf(args), kCheckInLimit.of(args));
           }),
      tool("get_kscore_summary", kGetKscoreSummary, checkins, schema({range}),
           [](Runner& runner, const Json& args) { return runner.getKScoreSummary(rangeOf(args)); }),
      tool("get_mood_timeline", kGetMoodTimeline, timeline, schema({range, granularity}, {"range"}), moodTimeline),
      tool("get_starting_model", kGetStartingModel, model, schema({}),
           [](Runner& runner, const Json&) { return runner.getStartingModel(); }),
      tool("get_signals", kGetSignals, signals, schema({range}),
           [](Runner& runner, const Json& args) { return runner.getSignals(rangeOf(args)); }),
      tool("get_current_state", kGetCurrentState, signals, schema({}),
           [](Runner& runner, const Json&) { return runner.getCurrentState(); }),
      tool("get_weekly_synthesis", kGetWeeklySynthesis, signals, schema({}),
           [](Runner& runner, const Json&) { return runner.getWeeklySynthesis(); }),
      tool(
          "get_demand_summary", kGetDemandSummary, demand, schema({range, granularity}),
          [](Runner& runner, const Json& args) { return runner.getDemandSummary(rangeOf(args), granularityOf(args)); }),
      tool("get_work_demand_context", kGetWorkDemandContext, demand, schema({kWindowHours.property(), cwd}),
           [](Runner& runner, const Json& args) {
             return runner.getWorkDemandContext(cwdOf(args), kWindowHours.of(args));
           }),
      tool("get_reveal", kGetReveal, demand, schema({cwd}),
           [](Runner& runner, const Json& args) { return runner.getReveal(cwdOf(args)); }),
      tool("get_work_sessions", kGetWorkSessions, demand, schema({range90, kSessionLimit.property(), cwd}),
           [](Runner& runner, const Json& args) {
             return runner.getWorkSessions(cwdOf(args), kSessionLimit.of(args), rangeOf(args));
           }),
      tool("get_work_days", kGetWorkDays, demand, schema({range90, hourly, cwd}),
           [](Runner& runner, const Json& args) {
             return runner.getWorkDays(cwdOf(args), args["hours"].isTrue(), rangeOf(args));
           }),
      tool("get_in_session_move", kGetInSessionMove, demand,
           JsonObject{{"type", "object"}, {"required", QStringList{"trigger"}}, {"properties", JsonObject{trigger}}},
           inSessionMove),
      tool("get_plans", kGetPlans, plans, schema({kEntryLimit.property()}),
           [](Runner& runner, const Json& args) { return runner.getPlans(kEntryLimit.of(args)); }),
      tool("get_reflections", kGetReflections, reflections, schema({range, kEntryLimit.property()}),
           [](Runner& runner, const Json& args) { return runner.getReflections(rangeOf(args), kEntryLimit.of(args)); }),
      searchTool("search_journal", kSearchJournal, reflections, &Runner::searchJournal),
      tool("get_transcripts", kGetTranscripts, transcripts, schema({range, kTranscriptLimit.property()}),
           [](Runner& runner, const Json& args) {
             return runner.getTranscripts(rangeOf(args), kTranscriptLimit.of(args));
           }),
      searchTool("search_transcripts", kSearchTranscripts, transcripts, &Runner::searchTranscripts),
      {"get_health_summary", kGetHealthSummary, health, schema({range}),
       [](Runner& runner, const Json& args) { return runner.getHealthSummary(rangeOf(args)); }},
  };
}

}  // namespace

const std::vector<McpTool>& mcpToolCatalogue() {
  static const std::vector<McpTool> tools = buildCatalogue();
  return tools;
}

}  // namespace tavi
