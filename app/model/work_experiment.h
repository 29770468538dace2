#pragma once

#include <optional>
#include <span>

#include "base/enum_table.h"
#include "base/json.h"

// The work loop: a trigger in the user's work sets off a remedy, which is tried as an experiment and judged on one
// metric.
namespace tavi {

// "noChange" as "no_change".
QString camelToSnake(QStringView name);

enum class WorkExperimentStatus { offered, active, completed, declined, abandoned, expiredUnseen };

inline constexpr auto kWorkExperimentStatuses = enumTable<WorkExperimentStatus>({
    {WorkExperimentStatus::offered, "offered"},
    {WorkExperimentStatus::active, "active"},
    {WorkExperimentStatus::completed, "completed"},
    {WorkExperimentStatus::declined, "declined"},
    {WorkExperimentStatus::abandoned, "abandoned"},
    {WorkExperimentStatus::expiredUnseen, "expired_unseen"},
});

// The user's answer to whether a change helped.
enum class WorkVerdict { helped, neutral, hindered, notTried };

inline constexpr auto kWorkVerdicts = enumTable<WorkVerdict>({
    {WorkVerdict::helped, "helped"},
    {WorkVerdict::neutral, "neutral"},
    {WorkVerdict::hindered, "hindered"},
    {WorkVerdict::notTried, "not_tried"},
});

// The measure that a change is judged on.
enum class WorkTargetMetric {
  commitsPerDay,
  compactionsPerSession,
  switchesPerDay,
  interruptionsPerDay,
  longestUnbrokenBlockMinutes,
  projectSwitchesPerDay,
  longestProjectBlockMinutes,
  eveningSharePercent,
  sessionMinutesPerDay,
  retryStormsPerDay,
  lateSessionsPerDay,
};

struct WorkTargetMetricRow {
  WorkTargetMetric value;
  const char* id;
  bool higherIsBetter;
  const char* label;
};

inline constexpr auto kWorkTargetMetrics = enumTable<WorkTargetMetric, WorkTargetMetricRow>({
    {WorkTargetMetric::commitsPerDay, "commits_per_day", true, "commits a day"},
    {WorkTargetMetric::compactionsPerSession, "compactions_per_session", false, "compactions per session"},
    {WorkTargetMetric::switchesPerDay, "switches_per_day", false, "switches a day"},
    {WorkTargetMetric::interruptionsPerDay, "interruptions_per_day", false, "interruptions a day"},
    {WorkTargetMetric::longestUnbrokenBlockMinutes, "longest_unbroken_block_minutes", true,
     "your longest unbroken block"},
    {WorkTargetMetric::projectSwitchesPerDay, "project_switches_per_day", false, "moves between projects a day"},
    {WorkTargetMetric::longestProjectBlockMinutes, "longest_project_block_minutes", true,
     "your longest run on one project"},
    // The share of prompts from 19:00 (base/work_hours.h); the id is the one that stored moves carry.
    {WorkTargetMetric::eveningSharePercent, "after_hours_share_percent", false, "work past 7pm"},
    {WorkTargetMetric::sessionMinutesPerDay, "session_minutes_per_day", false, "session time a day"},
    {WorkTargetMetric::retryStormsPerDay, "retry_storms_per_day", false, "retry storms a day"},
    {WorkTargetMetric::lateSessionsPerDay, "late_sessions_per_day", false,
     "sessions still going after 8pm, per weekday"},
});

enum class WorkImpact { improved, noChange, regressed, notAssessable };

inline constexpr auto kWorkImpacts = enumTable<WorkImpact>({
    {WorkImpact::improved, "improved"},
    {WorkImpact::noChange, "no_change"},
    {WorkImpact::regressed, "regressed"},
    {WorkImpact::notAssessable, "not_assessable"},
});

enum class WorkTriggerSignal {
  verificationPassed,
  compactionClimbing,
  switchingHigh,
  interruptionsHigh,
  unbrokenBlockLow,
  afterHoursHigh,
  sessionMinutesHigh,
  goalDriftDetected,
  approachChurnDetected,
  progressStalled,
  largeAcceptedChange,
};

inline constexpr auto kWorkTriggerSignals = enumTable<WorkTriggerSignal>({
    {WorkTriggerSignal::verificationPassed, "verification_passed", "A green run with uncommitted work"},
    {WorkTriggerSignal::compactionClimbing, "compaction_climbing", "Context compaction climbing"},
    {WorkTriggerSignal::switchingHigh, "switching_high", "Switching above your usual"},
    {WorkTriggerSignal::interruptionsHigh, "interruptions_high", "Interruptions above your usual"},
    {WorkTriggerSignal::unbrokenBlockLow, "unbroken_block_low", "Unbroken blocks shorter than your norm"},
    {WorkTriggerSignal::afterHoursHigh, "after_hours_high", "Work running past your usual hours"},
    {WorkTriggerSignal::sessionMinutesHigh, "session_minutes_high", "Long sessions stacking up"},
    {WorkTriggerSignal::goalDriftDetected, "goal_drift_detected", "Work moving away from the declared goal"},
    {WorkTriggerSignal::approachChurnDetected, "approach_churn_detected", "Repeated approaches without a fix"},
    {WorkTriggerSignal::progressStalled, "progress_stalled", "Progress stalling mid-stretch"},
    {WorkTriggerSignal::largeAcceptedChange, "large_accepted_change", "Large generated changes accepted"},
});

// One small change of working practice.
struct WorkRemedy {
  QString slug;
  QString title;
  QString description;
  WorkTriggerSignal trigger;
  WorkTargetMetric target;
  int effortMinutes;  // Roughly what taking it up costs.
};

std::span<const WorkRemedy> workRemedyCatalogue();

// An entry of the catalogue, which lives for ever; null for an unknown slug.
const WorkRemedy* remedyBySlug(QStringView slug);

// A relative move of less than a tenth is no change, and a change from nothing has no size.
WorkImpact assessWorkImpact(std::optional<double> current, std::optional<double> baseline,
                            std::optional<bool> higherIsBetter);

// "23%", "45 min", "3" or "2.5", as suits the metric.
QString formatMetricValue(WorkTargetMetric metric, double value);

// A remedy as the account's work-loop service tracks it.
struct WorkExperiment {
  QString id;
  QString remedySlug;                      // May name no entry of the catalogue.
  std::optional<WorkTargetMetric> metric;  // What `targetMetric` names, when that is known here.
  QString targetMetric;
  std::optional<QString> capabilityProfile;
  std::optional<bool> higherIsBetter;  // Overrides the metric's own direction.
  std::optional<QString> remedyName;
  std::optional<QString> remedyDescription;
  WorkExperimentStatus status = WorkExperimentStatus::offered;
  DateTime createdAt;
  std::optional<double> before;
  std::optional<double> after;
  std::optional<DateTime> activeUntil;
  std::optional<WorkVerdict> verdict;
  std::optional<DateTime> completedAt;
  QStringList notCollected;

  WorkImpact impact() const;
  // The catalogue's words win over the service's.
  std::optional<QString> displayName() const;
  std::optional<QString> displayDescription() const;

  Json toJson() const;
  // Nothing when the value holds no usable experiment. Throws JsonError for an optional field of the wrong type.
  static std::optional<WorkExperiment> fromJson(const Json& json);

  bool operator==(const WorkExperiment&) const = default;
};

}  // namespace tavi
