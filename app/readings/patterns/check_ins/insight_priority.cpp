#include "app/readings/patterns/check_ins/insight_priority.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using enum InsightPriority;

constexpr std::pair<TaviDerailer, InsightPriority> kDerailerPriorities[] = {
    {TaviDerailer::chatInterruptions, interruptionDensity},
    {TaviDerailer::contextSwitching, toolSwitchLoad},
    {TaviDerailer::promptChurn, promptChurn},
    {TaviDerailer::lateDayFatigue, endOfDayDecline},
    {TaviDerailer::tooManyMeetings, meetingSpillover},
    {TaviDerailer::decisionFatigue, decisionFatigueProxies},
};

std::vector<InsightPriority> intentionPriorities(std::optional<TaviIntention> intention) {
  if (!intention) return {};
  switch (*intention) {
    case TaviIntention::protectDeepWork: return {focusWindows, interruptionDensity, restartCost};
    case TaviIntention::reduceFragmentation: return {toolSwitchLoad, interruptionClustering, promptChurn};
    case TaviIntention::improveConsistency: return {timeOfDayTrends, recoveryDebt, weekToWeekVariance};
    case TaviIntention::betterDecisionsUnderLoad:
      return {decisionFatigueProxies, afternoonDegradation, meetingSpillover};
    case TaviIntention::recoverBetween:
    case TaviIntention::reduceBadAfternoons: return {recoveryPatterns, sessionSpacing, endOfDayDecline};
    case TaviIntention::understandEnergyPatterns: return {timeOfDayTrends, focusWindows, recoveryPatterns};
  }
  return {};
}

QStringList lowerCaseLabels(const auto& table, const auto& values) {
  QStringList words;
  // Only the first letter: a label may hold a name ("Slack") or an initialism ("AI").
  for (const auto value : values) words.append(lowercaseFirst(table.label(value)));
  return words;
}

QString aimSentence(const StartingModel& model) {
  const auto intention = [&] { return lowercaseFirst(kIntentions.label(*model.currentIntention)); };
  const auto target = [&] { return lowercaseFirst(kProtectionTargets.label(*model.protectionTarget)); };
  if (model.currentIntention && model.protectionTarget)
    return fmt("You want to {} and protect {}.", intention(), target());
  if (model.currentIntention) return fmt("You want to {}.", intention());
  if (model.protectionTarget) return fmt("You asked Tavi to protect {}.", target());
  return "You can say what you want to work on, and what to protect, at your first check-in.";
}

}  // namespace

std::vector<InsightPriority> insightPrioritiesFor(const StartingModel& model) {
  std::vector<InsightPriority> priorities = intentionPriorities(model.currentIntention);
  const auto add = [&](InsightPriority priority) {
    if (!containsValue(priorities, priority)) priorities.push_back(priority);
  };
  for (const auto& [derailer, priority] : kDerailerPriorities) {
    if (containsValue(model.primaryDerailers, derailer)) add(priority);
  }
  for (const InsightPriority priority : {focusWindows, interruptionDensity, timeOfDayTrends}) add(priority);
  return priorities;
}

QStringList leadingPriorityWords(const StartingModel& model) {
  return lowerCaseLabels(kInsightPriorities, firstN(insightPrioritiesFor(model), 3));
}

QString startingModelSummary(const StartingModel& model) {
  QStringList sentences;
  // The markers' labels are things ("Deep uninterrupted focus"), so they follow "with"; the risks agree with their
  // count.
  if (!model.bestWorkMarkers.empty()) {
    sentences << fmt("You do your best work with {}.",
                     listWithAnd(lowerCaseLabels(kBestWorkMarkers, model.bestWorkMarkers)));
  }
  if (const std::size_t risks = model.primaryDerailers.size()) {
    sentences << fmt("Your {} right now {} {}.", forCount(risks, "biggest risk", "biggest risks"),
                     forCount(risks, "is", "are"), listWithAnd(lowerCaseLabels(kDerailers, model.primaryDerailers)));
  }
  sentences << aimSentence(model)
            << fmt("Tavi will start by looking for {}, then use light reflection to learn what actually helps.",
                   listWithAnd(leadingPriorityWords(model)));
  return sentences.join(' ');
}

}  // namespace tavi
