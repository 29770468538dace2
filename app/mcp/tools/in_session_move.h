#pragma once

#include <optional>
#include <vector>

#include "app/model/interference.h"
#include "app/model/move_response.h"

// Whether an agent that has seen a known pattern in its session may offer the user the move that goes with it.
namespace tavi {

enum class InSessionTrigger { approachChurn, goalDrift, progressStalled, largeAcceptedChange, sessionCompacted };

struct InSessionTriggerRow {
  InSessionTrigger value;
  const char* id;
  const char* remedySlug;
  const char* ask;
};

inline constexpr auto kInSessionTriggers = enumTable<InSessionTrigger, InSessionTriggerRow>({
    {InSessionTrigger::approachChurn, "approach_churn_detected", "restate-after-three",
     "Want to restate the problem from scratch before trying a fourth way?"},
    {InSessionTrigger::goalDrift, "goal_drift_detected", "re-baseline-or-park",
     "Is this the new goal for the session now, or should I note it down and go back to what you started on?"},
    {InSessionTrigger::progressStalled, "progress_stalled", "stop-loss-independent-review",
     "Want to stop here and get one fresh read on it before carrying on the same way?"},
    {InSessionTrigger::largeAcceptedChange, "large_accepted_change", "explain-before-accepting",
     "Want me to walk through what that change does, and what is most likely to break, before you move on?"},
    {InSessionTrigger::sessionCompacted, "session_compacted", "fresh-session-at-two-hours",
     "Want me to write down where things stand, so you can carry on in a fresh session?"},
});

enum class InSessionMoveReason { offer, lineSaysNo, taviHoldsTheAsk, rested, historyUnread };

struct InSessionMoveInputs {
  InterferenceLine line;
  bool askPending = false;
  std::optional<std::vector<WorkExperiment>> pastMoves;  // Nothing while they are unread.
  std::vector<MoveResponse> trialsNewestFirst;
  std::optional<QString> pattern;  // What the user's own history says of the trigger.
};

struct InSessionMoveDecision {
  InSessionTrigger trigger;
  InSessionMoveReason reason;
  // These three come only with an offer.
  const WorkRemedy* remedy = nullptr;
  std::optional<QString> pattern;
  std::optional<QString> lastTime;

  Json toJson() const;
};

InSessionMoveDecision decideInSessionMove(InSessionTrigger trigger, const InSessionMoveInputs& inputs, DateTime now);

}  // namespace tavi
