#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/mcp/tools/mcp_tool_schema.h"
#include "app/model/move_response.h"
#include "app/state/check_in_state.h"
#include "app/state/conversation_state.h"
#include "app/state/day_state.h"
#include "app/state/plan_state.h"
#include "app/state/state_areas.h"
#include "app/store/tavi_store.h"
#include "app/store/work_record_repository.h"
#include "base/clock.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

// Every word is a look-up in the index, on the thread that draws the window.
constexpr int kLongestQuery = 1000;

Json intentionRow(const SessionIntention& intention) {
  return JsonObject{{"kind", "intention"},
                    {"covers", "today"},
                    {"text", intention.declaredGoal},
                    {"roomFor", omitIfNull(intention.roomFor)},
                    {"declaredAt", intention.declaredAt}};
}

Json planRow(const PlanRecord& plan) {
  return JsonObject{{"kind", "plan"},
                    {"text", plan.planText},
                    {"status", kPlanStatuses.id(plan.status)},
                    {"effectiveDate", plan.effectiveDate},
                    {"whatChanged", omitIfNull(plan.transitionReason)}};
}

Json moveRow(const Json& response) {
  return JsonObject{{"kind", "move"},
                    {"title", response.get<QString>("title", "Committed move")},
                    {"acceptedAt", response.get<Json>("at")},
                    {"outcome", omitIfNull(response["outcome"])},
                    {"completionScore", omitIfNull(response["completionScore"])}};
}

Json hitRow(const JournalSearchHit& hit) {
  return JsonObject{{"date", hit.at.localDate()},
                    {"at", hit.at},
                    {"kind", kRecallEntryKinds.id(hit.kind)},
                    {"text", hit.text},
                    {"conversationId", omitIfNull(hit.conversationId)}};
}

}  // namespace

McpToolResult McpToolContext::searchLocalJournal(const QString& query, std::initializer_list<RecallEntryKind> kinds,
                                                 int limit) {
  const auto hits = controller.repository().store().journalIndex().recall(cutTo(query, kLongestQuery), limit,
                                                                          controller.clock().now(), kinds);
  if (!hits) return McpToolError::readFailed();
  return jsonArrayOf(*hits, hitRow);
}

namespace {

using namespace mcp_tool_schema;

constexpr const char* kGetPlans =
    "What the user has committed to, in their own words: today's declared goal if they set one (kind \"intention\"), "
    "committed plans (versioned intentions, with what changed and when), and resolved weekly moves with their "
    "outcomes. Quote the declared goal rather than paraphrasing it — it is the reference standard a drift check reads "
    "against. Use for \"what am I committed to\", \"what am I doing today\", and \"what has actually worked for me\". "
    "No journal reflections.";

constexpr const char* kGetReflections =
    "Journal reflection entries in the user's own words, with dates. Quote these back with their date rather than "
    "paraphrasing.";

constexpr const char* kSearchJournal =
    "Search the journal in natural language and get back dated snippets — e.g. \"what did I say about deploy anxiety "
    "back in May\". Date and source filters in the question are honoured. Always cite the date attached to each "
    "snippet.";

constexpr const char* kGetTranscripts =
    "Recent conversations between the user and the assistant, newest first, each with its dated turns. Use for \"what "
    "did we talk about last week\".";

constexpr const char* kSearchTranscripts =
    "Search past conversations with the assistant in natural language and get back dated turns — e.g. \"what did the "
    "assistant suggest about standups\". Always cite the date attached to each turn.";

McpToolResult getReflections(McpToolContext& context, const McpDateRange& range, int limit) {
  const std::span<const TimewarpPoint> points = context.checkInPointsInRange(range);
  JsonArray rows;
  for (auto point = points.rbegin(); point != points.rend() && std::ssize(rows) < limit; ++point) {
    const auto text = nonBlank(point->note);
    if (!text) continue;
    rows.emplace_back(JsonObject{{"at", point->at},
                                 {"recordedLater", McpToolContext::recordedLater(*point)},
                                 {"date", point->at.localDate()},
                                 {"text", text},
                                 {"emotion", point->label},
                                 {"kscore", roundToInt(point->kScore)}});
  }
  return rows;
}

constexpr Count kHitLimit = limit(6, 25);

McpTool searchTool(const char* name, const char* description, McpScope scope,
                   McpToolResult (*search)(McpToolContext&, const QString&, int)) {
  const auto query = property("query", "string", "The question, in natural language.");
  McpTool searching = tool(name, description, scope, schema({query, kHitLimit.property()}, {"query"}),
                           [name, search](McpToolContext& context, const Json& arguments) -> McpToolResult {
                             const QString question = arguments.get<QString>("query", {});
                             if (isBlank(question)) return McpToolError{fmt("{} needs a query string.", name)};
                             return search(context, question, kHitLimit.of(arguments));
                           });
  searching.outlastsItsLogFlush = true;
  return searching;
}

McpToolResult getPlans(McpToolContext& context, int limit) {
  JsonArray rows;
  if (const SessionIntention* intention = context.controller.days().todaysIntention())
    rows.push_back(intentionRow(*intention));

  std::vector<PlanRecord> plans = context.controller.plans().plans();
  std::ranges::reverse(plans);
  for (const PlanRecord& plan : firstN(plans, limit)) rows.push_back(planRow(plan));

  const auto isAccepted = [](const JsonObject::Member& move) { return move.value["response"] == Json(kMoveAccepted); };
  for (const auto& [slug, response] : firstN(filtered(context.controller.plans().moveResponses(), isAccepted), limit))
    rows.push_back(moveRow(response));
  return rows;
}

McpToolResult searchJournal(McpToolContext& context, const QString& query, int limit) {
  return context.searchLocalJournal(query, {RecallEntryKind::checkinNote, RecallEntryKind::reflection}, limit);
}

McpToolResult searchTranscripts(McpToolContext& context, const QString& query, int limit) {
  return context.searchLocalJournal(query, {RecallEntryKind::userTurn, RecallEntryKind::assistantTurn}, limit);
}

McpToolResult getTranscripts(McpToolContext& context, const McpDateRange& range, int limit) {
  auto conversations = context.controller.conversations().conversationLogsByTime();
  std::erase_if(conversations, [&](const ConversationSummary& log) { return !range.contains(log.startedAt); });
  sortByDescending(conversations, &ConversationSummary::startedAt);

  JsonArray rows;
  for (const ConversationSummary& log : firstN(conversations, limit)) {
    const auto turns = context.controller.repository().store().transcripts().readTranscript(log.conversationId);
    if (!turns) return McpToolError::readFailed();
    rows.emplace_back(JsonObject{{"conversationId", log.conversationId},
                                 {"startedAt", log.startedAt},
                                 {"date", log.startedAt.localDate()},
                                 {"lens", log.lensLabel},
                                 {"turnCount", log.turnCount},
                                 {"turns", *turns}});
  }
  return rows;
}

}  // namespace

std::vector<McpTool> journalTools() {
  using enum McpScope;
  static constexpr Count kEntryLimit = limit(20, 100);
  static constexpr Count kTranscriptLimit = limit(5, 20);
  return {
      tool("get_plans", kGetPlans, plans, schema({kEntryLimit.property()}),
           [](McpToolContext& context, const Json& args) { return getPlans(context, kEntryLimit.of(args)); }),
      tool("get_reflections", kGetReflections, reflections, schema({range(), kEntryLimit.property()}),
           [](McpToolContext& context, const Json& args) {
             return getReflections(context, rangeOf(args), kEntryLimit.of(args));
           }),
      searchTool("search_journal", kSearchJournal, reflections, searchJournal),
      tool("get_transcripts", kGetTranscripts, transcripts, schema({range(), kTranscriptLimit.property()}),
           [](McpToolContext& context, const Json& args) {
             return getTranscripts(context, rangeOf(args), kTranscriptLimit.of(args));
           }),
      searchTool("search_transcripts", kSearchTranscripts, transcripts, searchTranscripts),
  };
}

}  // namespace tavi
