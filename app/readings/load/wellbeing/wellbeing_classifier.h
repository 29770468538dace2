#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

#include "app/readings/load/wellbeing/demand_drift.h"
#include "base/date_time.h"

// Names a day's state from its features and the states of the days before it. A missing feature raises no signal.
namespace tavi {

// In order of severity.
enum class WellbeingState { baseline, drift, overload, underRecovered, stuck, escalation };
inline constexpr auto kWellbeingStates = enumTable<WellbeingState>({
    {WellbeingState::baseline, "baseline", "Within range"},
    {WellbeingState::drift, "drift", "Elevated load"},
    {WellbeingState::overload, "overload", "High load"},
    {WellbeingState::underRecovered, "underRecovered", "Recovery under pressure"},
    {WellbeingState::stuck, "stuck", "Persistent contraction"},
    {WellbeingState::escalation, "escalation", "Consider support"},
});

inline constexpr const char* kStillLearningMessage = "Still building your baseline. Keep checking in.";

enum class TrendDirectionValue { improving, flat, declining };

struct WellbeingFeatures {
  std::optional<double> valence;  // −10..10; negative is unpleasant.
  std::optional<double> arousal;  // −10..10; negative is low energy.
  std::optional<int> control;
  std::optional<double> threatShare;   // Of the appraised check-ins.
  double checkInCoverage = 0;          // Check-ins a day.
  std::optional<double> hrvDeviation;  // Against the user's own baseline: −0.15 is 15 % below.
  std::optional<double> restingHrDeviation;
  std::optional<double> sleepHours;
  TrendDirectionValue recoveryTrend = TrendDirectionValue::flat;
  bool immature = true;  // No physiology stands behind the reading.
  int activeDays = 0;
  double adherence = 0;  // The share of the week's planned actions that were done.
  DemandDriftBlock demandDrift;
  DateTime asOf;
};

struct ClassifiedState {
  WellbeingState state = WellbeingState::baseline;
  double confidence = 0;
  QStringList signals;  // Ids, in the order in which they were raised.
  QString message;
  bool immature = true;
  DateTime asOf;
};

// What the rules need to know of an earlier day.
struct WellbeingHistoryEntry {
  WellbeingState state = WellbeingState::baseline;
  std::optional<double> valence;
};

// The most severe state whose rule fires. `history` has the most recent day first.
ClassifiedState classifyWellbeing(const WellbeingFeatures& features, std::span<const WellbeingHistoryEntry> history);

}  // namespace tavi
