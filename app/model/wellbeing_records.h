#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "base/date_time.h"
#include "base/json.h"

// What the account computes about the user's wellbeing; the scales are the account's. Each `fromJson` fills missing
// fields with defaults and throws JsonError for a wrongly typed one.
namespace tavi {

// The plan that the account proposed for a week.
struct WeeklyAction {
  QString id;
  QString derivedFromState;
  std::optional<DateTime> weekStartDate;
  QString focus;
  QString minimumAction;
  QString protectiveBoundary;
  QString noticePrompt;
  QString whyThisAction;
  QString status;
  std::optional<double> completionScore;
  std::optional<QString> userNotes;

  static WeeklyAction fromJson(const Json& json);
};

// One day, or another unit, of metrics.
struct WellbeingMetricsBucket {
  std::optional<DateTime> bucketDate;
  std::optional<QString> granularity;
  std::optional<DateTime> weekStartDate;
  std::optional<double> conExpAvg;
  std::optional<double> kScoreAvg;
  std::optional<double> stressChallengeRatio;
  std::optional<double> controlScoreLatest;
  std::optional<double> drScoreLatest;
  int checkinCount = 0;
  std::optional<double> hrvAvg;
  std::optional<double> hrvBaselineDeviation;
  std::optional<double> restingHrAvg;
  std::optional<double> restingHrBaselineDeviation;
  std::optional<double> sleepHoursAvg;
  std::optional<double> sleepScoreAvg;
  int recoveryTrendDirection = 0;
  int activeDays = 0;
  std::optional<double> practiceTotalMinutes;
  int practiceCount = 0;
  std::optional<double> weeklyActionAdherence;
  std::optional<double> chatDepthAvg;
  std::optional<double> recoveryPressureIndex;
  std::optional<double> loadPersistenceIndex;
  std::optional<double> selfRegulationResponseIndex;
  std::optional<double> agencyFrictionIndex;
  std::optional<double> escalationNeedIndex;

  bool hasPhysiology() const { return hrvAvg || sleepHoursAvg; }

  static WellbeingMetricsBucket fromJson(const Json& json);
};

struct DebriefMetricTrend {
  std::optional<QString> name;
  double value = 0;
  std::optional<QString> trend;
  std::optional<int> direction;

  static DebriefMetricTrend fromJson(const Json& json);
};

// The account's written debrief of a week.
struct WeeklyDebrief {
  std::optional<DateTime> weekStartDate;
  QString narrative;
  QStringList highlights;
  QStringList reflectiveQuestions;
  std::vector<DebriefMetricTrend> metricTrends;

  static WeeklyDebrief fromJson(const Json& json);
};

}  // namespace tavi
