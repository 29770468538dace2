#include "app/model/work_experiment.h"
#include "base/lists.h"

namespace tavi {

std::span<const WorkRemedy> workRemedyCatalogue() {
  using enum WorkTriggerSignal;
  using enum WorkTargetMetric;
  static const WorkRemedy kCatalogue[] = {
      {"commit-at-green", "Commit at the next green run",
       "When the next test run passes, commit what you have as a checkpoint before starting the next piece.",
       verificationPassed, commitsPerDay, 2},
      {"handoff-before-compaction", "Write a handoff before compaction",
       "Write down where things stand (open threads, next step) before the context is compressed again.",
       compactionClimbing, compactionsPerSession, 5},
      {"fresh-session-at-two-hours", "Start a fresh session at two hours",
       "When a session passes two hours, write down where things stand and carry on in a new one, so the context "
       "starts empty.",
       compactionClimbing, compactionsPerSession, 3},
      {"sequence-the-plan", "Sequence the plan into finishable pieces",
       "Split what is left so each piece finishes before the next one starts, instead of holding several open.",
       switchingHigh, switchesPerDay, 10},
      {"batch-review-requests", "Batch review requests into two windows",
       "Answer review and approval requests in two fixed windows a day rather than as they arrive.", interruptionsHigh,
       interruptionsPerDay, 5},
      {"protect-one-morning", "Protect one no-meeting morning",
       "Hold one morning a week clear of meetings and keep the agent work in it.", unbrokenBlockLow,
       longestUnbrokenBlockMinutes, 5},
      {"shape-week-around-blocks", "Shape next week around where the work landed",
       "Give the project that already runs long the hours it ran long in, and move the other one off the time straight "
       "after meetings.",
       switchingHigh, switchesPerDay, 10},
      {"close-the-loop-by-eight", "Close the loop before 8pm",
       "Pick a nightly stopping point and write the handoff at it, so the thread is cheap to pick up tomorrow.",
       afterHoursHigh, eveningSharePercent, 5},
      {"stopping-point-before-eight", "Pick a stopping point before 8pm",
       "Pick a stopping point before 8pm and write down where things stand there, so tomorrow starts from your note.",
       afterHoursHigh, lateSessionsPerDay, 3},
      {"stage-the-release-week", "Stage the release week",
       "Split the release into staged days with a defined finish line for each, rather than one long push.",
       sessionMinutesHigh, sessionMinutesPerDay, 15},
      {"re-baseline-or-park", "Re-baseline the goal, or park the detour",
       "The work has moved from what you set out to do. Say which: this is the new goal now, or the detour gets parked "
       "and you go back.",
       goalDriftDetected, switchesPerDay, 3},
      {"restate-after-three", "Restate the problem after three approaches",
       "Three different approaches without a fix is a sign the problem statement is off, not that a fourth approach "
       "will land. Restate it from scratch, without the agent's framing.",
       approachChurnDetected, retryStormsPerDay, 5},
      {"explain-before-accepting", "Explain it back before accepting",
       "Before taking a large generated change, say what it does, why it works, and what's most likely to break. If "
       "you can't, that's the signal to slow down, not the change to make.",
       largeAcceptedChange, commitsPerDay, 3},
      {"stop-loss-independent-review", "Stop, and get one independent read",
       "This stretch has gone on without a checkpoint. Stop, roll back to the last good state if there is one, and get "
       "a second opinion before continuing the same way.",
       progressStalled, sessionMinutesPerDay, 10},
  };
  return kCatalogue;
}

const WorkRemedy* remedyBySlug(QStringView slug) {
  return firstWhere(workRemedyCatalogue(), [&](const WorkRemedy& remedy) { return remedy.slug == slug; });
}

}  // namespace tavi
