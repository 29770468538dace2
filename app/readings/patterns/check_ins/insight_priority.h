#pragma once

#include <vector>

#include "app/model/starting_model.h"

namespace tavi {

// The kinds of insight that a finding can speak to.
enum class InsightPriority {
  focusWindows,
  interruptionDensity,
  restartCost,
  toolSwitchLoad,
  interruptionClustering,
  promptChurn,
  timeOfDayTrends,
  recoveryDebt,
  weekToWeekVariance,
  decisionFatigueProxies,
  afternoonDegradation,
  meetingSpillover,
  recoveryPatterns,
  sessionSpacing,
  endOfDayDecline,
};

inline constexpr auto kInsightPriorities = enumTable<InsightPriority>({
    {InsightPriority::focusWindows, "focusWindows", "Focus windows"},
    {InsightPriority::interruptionDensity, "interruptionDensity", "Interruption density"},
    {InsightPriority::restartCost, "restartCost", "Restart cost"},
    {InsightPriority::toolSwitchLoad, "toolSwitchLoad", "Tool-switch load"},
    {InsightPriority::interruptionClustering, "interruptionClustering", "Interruption clustering"},
    {InsightPriority::promptChurn, "promptChurn", "Prompt churn"},
    {InsightPriority::timeOfDayTrends, "timeOfDayTrends", "Time-of-day trends"},
    {InsightPriority::recoveryDebt, "recoveryDebt", "Recovery debt"},
    {InsightPriority::weekToWeekVariance, "weekToWeekVariance", "Week-to-week variance"},
    {InsightPriority::decisionFatigueProxies, "decisionFatigueProxies", "Decision-fatigue proxies"},
    {InsightPriority::afternoonDegradation, "afternoonDegradation", "Afternoon degradation"},
    {InsightPriority::meetingSpillover, "meetingSpillover", "Meeting spillover"},
    {InsightPriority::recoveryPatterns, "recoveryPatterns", "Recovery patterns"},
    {InsightPriority::sessionSpacing, "sessionSpacing", "Session spacing"},
    {InsightPriority::endOfDayDecline, "endOfDayDecline", "End-of-day decline"},
});

// What matters to this user, most first: what their intention and derailers bring in, then three that always do.
std::vector<InsightPriority> insightPrioritiesFor(const StartingModel& model);

// The labels of the first three, in lower case for use in a sentence.
QStringList leadingPriorityWords(const StartingModel& model);

// The starting model read back in plain sentences.
QString startingModelSummary(const StartingModel& model);

}  // namespace tavi
