#include "app/mcp/tools/in_session_move.h"

#include "app/mcp/tools/mcp_tool_runner.h"
#include "app/readings/patterns/experiments/move_sentences.h"
#include "app/state/tavi_controller.h"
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

bool McpToolRunner::isAskPending() const {
  return controller_.accountReadings().tlxSelfReportDue() || controller_.days().workSelfReportDue() ||
         controller_.days().closeTheDayDue();
}

McpToolResult McpToolRunner::getInSessionMove(const QString& triggerId) {
  const auto trigger = kInSessionTriggers.fromId(triggerId);
  if (!trigger) {
    return McpToolError{fmt("Unknown trigger \"{}\". This build knows {}.", triggerId,
                            kInSessionTriggers.ids(kInSessionTriggers.values()).join(", "))};
  }
  InSessionMoveInputs inputs{.line = interferenceLineOf(controller_.profile().startingModel()),
                             .askPending = isAskPending(),
                             .pastMoves = controller_.telemetry().workLoopHistory(),
                             .trialsNewestFirst = answeredMoves(controller_.plans().moveResponses())};
  if (!inputs.pastMoves) controller_.telemetry().refreshWorkLoopHistory();
  if (trigger == InSessionTrigger::sessionCompacted)
    inputs.pattern = compactionSplitSentence(compactionSample(controller_.history().importedHistory()));
  return decideInSessionMove(*trigger, inputs, controller_.clock().now());
}

}  // namespace tavi
