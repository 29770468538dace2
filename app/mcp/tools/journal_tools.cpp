#include "app/mcp/tools/mcp_tool_runner.h"
#include "app/model/move_response.h"
#include "app/state/tavi_controller.h"
#include "app/store/tavi_store.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

// Hits of the other kinds are dropped after the search, and must not crowd out all the wanted ones.
constexpr int kOverFetch = 4;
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

McpToolResult McpToolRunner::getPlans(int limit) {
  JsonArray rows;
  if (const SessionIntention* intention = controller_.days().todaysIntention())
    rows.push_back(intentionRow(*intention));

  std::vector<PlanRecord> plans = controller_.plans().plans();
  std::ranges::reverse(plans);
  for (const PlanRecord& plan : firstN(plans, limit)) rows.push_back(planRow(plan));

  const auto isAccepted = [](const JsonObject::Member& move) { return move.value["response"] == Json(kMoveAccepted); };
  for (const auto& [slug, response] : firstN(filtered(controller_.plans().moveResponses(), isAccepted), limit))
    rows.push_back(moveRow(response));
  return rows;
}

McpToolResult McpToolRunner::searchJournal(const QString& query, int limit) {
  return searchLocalJournal(query, {RecallEntryKind::checkinNote, RecallEntryKind::reflection}, limit);
}

McpToolResult McpToolRunner::searchTranscripts(const QString& query, int limit) {
  return searchLocalJournal(query, {RecallEntryKind::userTurn, RecallEntryKind::assistantTurn}, limit);
}

McpToolResult McpToolRunner::searchLocalJournal(const QString& query, std::initializer_list<RecallEntryKind> kinds,
                                                int limit) {
  const auto hits = controller_.repository().store().journalIndex().recall(
      cutTo(query, kLongestQuery), kOverFetch * limit, controller_.clock().now());
  if (!hits) return McpToolError::readFailed();
  const auto isWanted = [&](const JournalSearchHit& hit) { return containsValue(kinds, hit.kind); };
  return jsonArrayOf(firstN(filtered(*hits, isWanted), limit), hitRow);
}

McpToolResult McpToolRunner::getTranscripts(const McpDateRange& range, int limit) {
  auto conversations = controller_.checkIns().conversationLogsByTime();
  std::erase_if(conversations, [&](const ConversationSummary& log) { return !range.contains(log.startedAt); });
  sortByDescending(conversations, &ConversationSummary::startedAt);

  JsonArray rows;
  for (const ConversationSummary& log : firstN(conversations, limit)) {
    const auto turns = controller_.repository().store().transcripts().readTranscript(log.conversationId);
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

}  // namespace tavi
