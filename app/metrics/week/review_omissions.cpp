#include "app/metrics/week/review_omissions.h"

#include "app/metrics/lanes/lane_texts.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using enum MondayReviewOmission;
using Notes = std::vector<OmissionNote>;

void addCounted(Notes& notes, MondayReviewOmission kind, std::string_view pattern, int count) {
  if (count > 0) notes.push_back({kind, fmt(pattern, count)});
}

void addReadNote(Notes& notes, const WeeklyRecordReadResult& status) {
  if (status.state == WeeklyRecordReadState::off && status.importWalkDay) {
    notes.push_back({recordReadingOff, fmt("Record last read {}.", formatShortWeekdayDayMonth(*status.importWalkDay))});
  } else if (status.state == WeeklyRecordReadState::notReRead) {
    notes.push_back({recordNotReRead, "Record not re-read this week."});
  }
}

OmissionNote projectsOmission(ProjectPeriodAbsence absence, const QString& range) {
  if (absence == ProjectPeriodAbsence::notCollected) {
    return {projectsNotCollected, fmt("No collector was watching {}.", range),
            "Pair a tool in Connections and the next week fills itself in."};
  }
  if (absence == ProjectPeriodAbsence::nothingRecorded) {
    return {projectsNothingRecorded, fmt("Your tools recorded no sessions in {}.", range),
            "The record covers the week; it holds nothing in it."};
  }
  return {projectsTimeNotMeasured, "The week's sessions came from stores that record when you worked, not how long.",
          "Hours appear for stores that measure active time."};
}

void addLiveRailNotes(Notes& notes, const WeekLaneRecord& record) {
  const LaneGaps& gaps = record.gaps;
  addCounted(notes, lanesUnsessioned, "Live collector events with no session id: {}, on no lane.",
             gaps.unsessionedEvents);
  addCounted(notes, lanesUndated, "Live collector events with no clock offset: {}, on no day.", gaps.undatedEvents);
  if (!gaps.missingDays.empty() && gaps.missingDays.size() < 7) {
    notes.push_back(
        {lanesDaysUnreported, fmt("Days the live collector sent nothing: {}.", formatWeekdayList(gaps.missingDays))});
  }
  addCounted(notes, lanesUnplaced, "Live sessions with no interval on their day: {}, not drawn.",
             gaps.spanlessLaneDays);
  if (!record.hasShownLanes()) return;
  if (record.handsOnShown) {
    addCounted(notes, lanesSteeringNotCollected,
               "Sessions from a machine that sent no turn markers: {}, drawn without weight.",
               gaps.handsOnUnmeasuredSessions);
  } else {
    notes.push_back({lanesSteeringNotCollected,
                     "Steering in live sessions: not collected yet, so the lanes are drawn without weight."});
  }
}

void addImportRailNotes(Notes& notes, const WeekLaneRecord& record) {
  const LaneGaps& gaps = record.gaps;
  addCounted(notes, lanesNoStart, "Sessions without a recorded start: {}, not drawn.", gaps.undatedSessions);
  addCounted(notes, lanesUnplaced, "Days a session ran with neither its start nor its end on them: {}, not drawn.",
             gaps.spanlessLaneDays);
  if (!record.hasShownLanes()) return;
  addCounted(notes, lanesEarlierRule, "Sessions measured under the earlier holding rule: {}, drawn without weight.",
             gaps.handsOnUnmeasuredSessions);
}

void addCrossingNotes(Notes& notes, const ReviewedWeek& week) {
  if (week.crossingsHeldQuiet) {
    notes.push_back({crossingHeldQuiet, "Surfaced patterns are standing down while things are quiet.",
                     "Tavi keeps logging either way."});
  }
  if (week.hasCrossingItems) return;
  if (week.signalAccess == SemanticSignalAccess::notGranted) {
    notes.push_back({semanticSignalsOff,
                     "Agent-observed drift and churn stay off until you turn them on, so the week holds none."});
  } else if (week.signalAccess == SemanticSignalAccess::unknown) {
    notes.push_back(
        {semanticSignalsUnknown,
         "Whether agent-observed drift and churn are on for this Mac went unanswered, so they are left out."});
  }
}

}  // namespace

std::vector<OmissionNote> mondayReviewOmissions(const ReviewedWeek& week) {
  Notes notes;
  if (week.readStatus) addReadNote(notes, *week.readStatus);
  if (!week.hasProjectRows && week.projectsAbsence) {
    notes.push_back(
        projectsOmission(*week.projectsAbsence, formatDayRange(week.weekStart, week.weekStart.plusDays(6))));
  }
  if (week.hasProjectRows && !(week.lanes && week.lanes->hasShownLanes())) {
    notes.push_back({dayGrainAbsent, "The hours arrived as a total for the week, not day by day.",
                     "The day-by-day shape fills in when your tools report it."});
  }
  if (week.lanes)
    (week.lanes->rail == SessionLaneRail::live ? addLiveRailNotes : addImportRailNotes)(notes, *week.lanes);
  addCrossingNotes(notes, week);
  if (week.interruptionsNotCounted) {
    notes.push_back({interruptedRunsNotCounted, "Interruptions you made: not counted by this collector version"});
  }
  return notes;
}

}  // namespace tavi
