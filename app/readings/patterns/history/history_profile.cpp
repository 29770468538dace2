#include "app/readings/patterns/history/history_profile.h"

#include <set>

#include "app/readings/load/dashboard/imported_priors.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

using enum SeedConfidence;
using enum TaviDerailer;

constexpr double kManyProjectsADay = 2;
constexpr double kVeryManyProjectsADay = 3;
constexpr double kLateShare = 0.25;
constexpr double kSqueezedLateShare = 0.35;
constexpr double kSqueezedRestShare = 0.15;
constexpr int kLatestMorningStart = 10;
constexpr double kMostDays = 0.6;

// Days are those of each session's last activity.
struct HistoryProfileStats {
  int sessions = 0;
  int lateSessions = 0;  // That ran past 7 pm.
  int repoCount = 0;
  int activeDays = 0;
  int spanDays = 0;
  double projectsPerDay = 0;

  double lateShare() const { return double(lateSessions) / sessions; }
  double restShare() const { return double(spanDays - activeDays) / spanDays; }
};

HistoryProfileStats historyProfileStats(const ImportedHistory& history) {
  std::set<Date> days;
  std::set<QString> projects;
  std::set<std::pair<Date, QString>> projectDays;
  for (const HistoricalSession& session : history.sessions()) {
    const Date day = *days.insert(session.at.localDate()).first;
    if (!session.projectLabel) continue;
    projects.insert(*session.projectLabel);
    projectDays.emplace(day, *session.projectLabel);
  }
  return {.sessions = int(history.sessions().size()),
          .lateSessions = history.eveningSessionCount(),
          .repoCount = int(projects.size()),
          .activeDays = int(days.size()),
          .spanDays = *days.rbegin() - *days.begin() + 1,
          .projectsPerDay = double(projectDays.size()) / double(days.size())};
}

std::vector<DerailerFinding> derailerFindings(const HistoryProfileStats& stats) {
  std::vector<DerailerFinding> findings;
  if (stats.projectsPerDay >= kManyProjectsADay) {
    findings.push_back({contextSwitching,
                        fmt("You touched {} repos in {} active days. That is {} different projects on a typical day.",
                            stats.repoCount, stats.activeDays, formatFixed(stats.projectsPerDay, 1)),
                        stats.projectsPerDay >= kVeryManyProjectsADay ? strong : moderate});
  }
  if (stats.lateShare() >= kLateShare) {
    findings.push_back({lateDayFatigue,
                        fmt("{} of all {} imported sessions ran past 7pm.", stats.lateSessions, stats.sessions),
                        moderate});
  }
  return findings;
}

std::optional<ProfileFinding<ProtectionTarget>> protectionFinding(const ImportedHistory& history,
                                                                  const HistoryProfileStats& stats) {
  if (stats.lateShare() >= kSqueezedLateShare && stats.restShare() <= kSqueezedRestShare) {
    return {{ProtectionTarget::recoveryBetweenSessions,
             fmt("{} active days out of {}, and {}% of all imported sessions ran past 7pm.", stats.activeDays,
                 stats.spanDays, roundToInt(stats.lateShare() * 100)),
             strong}};
  }
  const auto busiest = busiestHours(history);
  if (!busiest) return std::nullopt;
  const auto target = busiest->windowStartHour <= kLatestMorningStart ? ProtectionTarget::morningFocus
                                                                      : ProtectionTarget::deepCodingBlocks;
  QString text = fmt("Your work concentrates between {}:00 and {}:00. Present on {} of {} active days.",
                     busiest->windowStartHour, busiest->windowEndHour, busiest->daysInWindow, stats.activeDays);
  if (const auto prior = buildProtectionWindows(history, target)) {
    text += fmt(" Your {}:00–{}:00 window held work on {} of {} weekdays.", prior->windowStartHour,
                prior->windowEndHour, prior->heldWeekdays, prior->weekdays);
  }
  return {{target, text, busiest->daysInWindow >= roundToInt(stats.activeDays * kMostDays) ? moderate : tentative}};
}

ProfileFinding<TaviIntention> intentionFinding(const HistoryProfileStats& stats,
                                               const std::optional<ProfileFinding<ProtectionTarget>>& protection) {
  if (protection && protection->subject == ProtectionTarget::recoveryBetweenSessions) {
    return {TaviIntention::recoverBetween,
            "This points at recovery. In your log the work is holding up, and the breaks between sessions are what's "
            "getting squeezed.",
            moderate};
  }
  if (stats.projectsPerDay >= kVeryManyProjectsADay) {
    return {TaviIntention::reduceFragmentation,
            "The pattern points at fragmentation. The split across projects is the loudest thing in the record.",
            moderate};
  }
  return {TaviIntention::protectDeepWork,
          "No single pattern dominates. Protecting deep work is the default worth confirming.", tentative};
}

UnobservedDerailers hiddenFromTheImport() {
  constexpr auto kNotObservable = "Not observable from tool history. You tell us.";
  return {{chatInterruptions, "Chat and Slack aren't visible to the import. You tell us."},
          {tooManyMeetings, "Calendars aren't visible to the import. You tell us."},
          {promptChurn,
           "We can see prompt volume, not churn. The handoff carries per-session totals, with no correction or retry "
           "to count."},
          {decisionFatigue, kNotObservable},
          {unclearPriorities, kNotObservable},
          {reactiveWork, kNotObservable}};
}

}  // namespace

HistoryProfileSummary buildHistoryProfileSummary(const ImportedHistory& history) {
  if (!history.isSubstantial()) return {};
  const HistoryProfileStats stats = historyProfileStats(history);
  const auto protection = protectionFinding(history, stats);
  return {.derailerFindings = derailerFindings(stats),
          .protectionFinding = protection,
          .intentionFinding = intentionFinding(stats, protection),
          .notObservable = hiddenFromTheImport(),
          .storesText = history.loadedStoreNames(),
          .windowText = history.windowRangeLabel()};
}

}  // namespace tavi
