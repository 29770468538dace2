#include "app/mcp/tools/in_session_move.h"

#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/mcp/tools/mcp_tool_schema.h"
#include "app/readings/patterns/experiments/move_sentences.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/plan_state.h"
#include "app/state/profile_state.h"
#include "app/state/state_areas.h"
#include "app/state/telemetry_state.h"
#include "app/state/workload_state.h"
#include "base/clock.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr Duration kSetAsideFor = elapsedDays(28);

// The label is the guidance that the agent is to follow.
constexpr auto kReasons = enumTable<InSessionMoveReason>({
    {InSessionMoveReason::offer, "offer",
     "You may offer this move once in this session, at the next boundary the work produces, never mid-task. Say what "
     "you saw in this session as counts, then ask the question as written. If they decline or carry on, drop it for "
     "the rest of the session. Never say they planned or promised to do it."},
    {InSessionMoveReason::lineSaysNo, "line_says_no",
     "The person has asked Tavi not to offer things to try. Say nothing about the pattern or the move."},
    {InSessionMoveReason::taviHoldsTheAsk, "tavi_holds_the_ask",
     "Tavi is already asking the person something today. Do not add a second ask. Carry on with the work."},
    {InSessionMoveReason::rested, "rested",
     "The person set this move aside recently. Do not offer it, and do not mention that it was set aside."},
    {InSessionMoveReason::historyUnread, "history_unread",
     "Tavi has not read the person's past moves on this Mac yet. Do not offer a move this time."},
});

bool isSetAside(const QString& slug, std::span<const WorkExperiment> pastMoves, DateTime now) {
  const auto lately = [&](WorkVerdict verdict) {
    return countWhere(pastMoves, [&](const WorkExperiment& move) {
      return move.remedySlug == slug && move.verdict == verdict &&
             move.completedAt.value_or(move.createdAt) >= now - kSetAsideFor;
    });
  };
  return lately(WorkVerdict::hindered) >= 1 || lately(WorkVerdict::notTried) >= 2;
}

}  // namespace

InSessionMoveDecision decideInSessionMove(InSessionTrigger trigger, const InSessionMoveInputs& inputs, DateTime now) {
  if (!inputs.line.offersMoves()) return {trigger, InSessionMoveReason::lineSaysNo};
  if (inputs.askPending) return {trigger, InSessionMoveReason::taviHoldsTheAsk};
  if (!inputs.pastMoves) return {trigger, InSessionMoveReason::historyUnread};
  const QString slug = kInSessionTriggers[trigger].remedySlug;
  const WorkRemedy* remedy = remedyBySlug(slug);
  if (!remedy || isSetAside(slug, *inputs.pastMoves, now)) return {trigger, InSessionMoveReason::rested};

  const MoveResponse* trial = firstWhere(inputs.trialsNewestFirst, [&](const MoveResponse& response) {
    return response.slug == slug && response.outcome;
  });
  return {trigger, InSessionMoveReason::offer, remedy, inputs.pattern,
          trial ? lastTrialSentence(*trial) : std::nullopt};
}

Json InSessionMoveDecision::toJson() const {
  JsonObject json{{"trigger", kInSessionTriggers.id(trigger)},
                  {"offer", reason == InSessionMoveReason::offer},
                  {"reason", kReasons.id(reason)},
                  {"guidance", kReasons.label(reason)}};
  if (remedy) {
    json.set("move", JsonObject{{"slug", remedy->slug},
                                {"name", remedy->title},
                                {"description", remedy->description},
                                {"ask", kInSessionTriggers[trigger].ask}});
  }
  return json.set("pattern", omitIfNull(pattern)).set("lastTime", omitIfNull(lastTime));
}

bool McpToolContext::isAskPending() const {
  return controller.workload().workloadCheckDue() || controller.days().workSelfReportDue() ||
         controller.days().closeTheDayDue();
}

namespace {

using namespace mcp_tool_schema;

constexpr const char* kGetInSessionMove =
    "Ask before you offer a change to how the work is going. Call this when you have just seen one of these patterns "
    "in this session: approach_churn_detected (three or more materially different approaches to the same problem, none "
    "resolving it); goal_drift_detected (the person said what this session is for, and the work has moved to unrelated "
    "files or tasks without them confirming it); progress_stalled (about twenty minutes of iterating with no passing "
    "run, commit or fix; if churn also holds, name churn); large_accepted_change (a change of 200 or more lines you "
    "wrote has just been accepted); or session_compacted (this session's context was compacted and it has run past two "
    "hours). Ask once per pattern. The answer says whether you may offer a move now. When offer is false, say nothing "
    "about the pattern or the move, and follow guidance. When offer is true you get one move and its question: offer "
    "it once in this session, at the next boundary the work produces, never mid-task. Say what you saw in this session "
    "as counts, then ask move.ask as written. pattern, when present, is the person's own history in their own figures "
    "and may be quoted as given; lastTime, when present, is how their last run of this move went, in their own word, "
    "and may be quoted as given. Never add a cause between them, never say they planned or promised to do it, and "
    "never describe the person. If they decline or carry on, drop it for the rest of the session, across every "
    "pattern. This is a read: nothing about the offer is stored or sent.";

McpToolResult getInSessionMove(McpToolContext& context, const QString& triggerId) {
  const auto trigger = kInSessionTriggers.fromId(triggerId);
  if (!trigger) {
    return McpToolError{fmt("Unknown trigger \"{}\". This build knows {}.", triggerId,
                            kInSessionTriggers.ids(kInSessionTriggers.values()).join(", "))};
  }
  InSessionMoveInputs inputs{.line = interferenceLineOf(context.controller.profile().startingModel()),
                             .askPending = context.isAskPending(),
                             .pastMoves = context.controller.telemetry().workLoopHistory(),
                             .trialsNewestFirst = answeredMoves(context.controller.plans().moveResponses())};
  if (!inputs.pastMoves) context.controller.telemetry().refreshWorkLoopHistory();
  if (trigger == InSessionTrigger::sessionCompacted)
    inputs.pattern = compactionSplitSentence(compactionSample(context.controller.history().importedHistory()));
  return decideInSessionMove(*trigger, inputs, context.controller.clock().now());
}

}  // namespace

std::vector<McpTool> inSessionMoveTools() {
  const auto trigger =
      choice("trigger", kInSessionTriggers.ids(kInSessionTriggers.values()), "The pattern you saw in this session.");
  return {
      tool("get_in_session_move", kGetInSessionMove, McpScope::demand,
           JsonObject{{"type", "object"}, {"required", QStringList{"trigger"}}, {"properties", JsonObject{trigger}}},
           [](McpToolContext& context, const Json& args) -> McpToolResult {
             if (const auto trigger = nonBlank(args.get<QString>("trigger")))
               return getInSessionMove(context, *trigger);
             return McpToolError{
                 "get_in_session_move needs a trigger: approach_churn_detected, goal_drift_detected, progress_stalled, "
                 "large_accepted_change or session_compacted."};
           }),
  };
}

}  // namespace tavi
