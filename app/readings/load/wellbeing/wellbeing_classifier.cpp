#include "app/readings/load/wellbeing/wellbeing_classifier.h"

#include <algorithm>
#include <cmath>

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using Features = WellbeingFeatures;
using History = std::span<const WellbeingHistoryEntry>;

constexpr double kContractedValence = -3;
constexpr double kCriticalValence = -6;
constexpr double kMarkedArousal = 3;
constexpr double kHighThreatShare = 0.6;
constexpr double kDominantThreatShare = 0.7;
constexpr double kDippingHrv = -0.1;
constexpr double kLowHrv = -0.2;
constexpr double kPoorSleepHours = 5;
constexpr double kThinCoverage = 0.5;

// An empty optional compares below every number, so no rule compares one directly.
bool isBelow(std::optional<double> value, double limit) { return value && *value < limit; }
bool isAbove(std::optional<double> value, double limit) { return value && *value > limit; }
bool isAtLeast(std::optional<double> value, double limit) { return value && *value >= limit; }
bool isWithin(std::optional<double> value, double low, double below) {
  return isAtLeast(value, low) && isBelow(value, below);
}

bool hasLowControl(const Features& day) { return day.control && *day.control <= 2; }
bool hasMatureDemand(const Features& day) { return day.demandDrift.days >= 3; }

struct Clause {
  bool holds;
  QString text;
};

QStringList thoseThatHold(std::initializer_list<Clause> clauses) {
  QStringList texts;
  for (const auto& [holds, text] : clauses) {
    if (holds) texts.append(text);
  }
  return texts;
}

template <class Test>
int countLeadingDays(History history, Test test) {
  return static_cast<int>(std::ranges::find_if_not(history, test) - history.begin());
}

int daysAtLeast(History history, WellbeingState state) {
  return countLeadingDays(history, [&](const WellbeingHistoryEntry& day) { return day.state >= state; });
}

int daysWithValenceBelow(History history, double limit) {
  return countLeadingDays(history, [&](const WellbeingHistoryEntry& day) { return isBelow(day.valence, limit); });
}

double confidenceOf(const QStringList& signals, double divisor, double low = 0.5, double high = 1) {
  return clampTo(static_cast<double>(signals.size()) / divisor, low, high);
}

QStringList demandSignalIds(const Features& day) {
  QStringList ids = kDemandSignals.ids(day.demandDrift.signals);
  ids.sort();
  return ids;
}

QString demandPhrases(const Features& day) {
  auto phrases = mapped(day.demandDrift.signals, [](DemandSignal signal) { return kDemandSignals.label(signal); });
  sortBy(phrases);
  return listWithAnd(phrases);
}

// It colours a state that has been found, and adds nothing to its confidence.
QStringList arousalSignal(const Features& day) {
  return thoseThatHold({{isBelow(day.arousal, -kMarkedArousal), "depleted_low_arousal"},
                        {isAbove(day.arousal, kMarkedArousal), "agitated_high_arousal"}});
}

std::optional<ClassifiedState> escalationRule(const Features& day, History history) {
  const int criticalDays = daysWithValenceBelow(history, kCriticalValence);
  const int severeDays = daysAtLeast(history, WellbeingState::stuck);
  const QStringList signals = thoseThatHold({
      {isBelow(day.valence, kCriticalValence) && criticalDays >= 3, fmt("valence_critical_{}d", criticalDays)},
      {severeDays >= 14 && day.activeDays >= 3, fmt("persistent_severe_{}d", severeDays)},
  });
  if (signals.isEmpty()) return std::nullopt;
  return ClassifiedState{
      WellbeingState::escalation, confidenceOf(signals, 3), signals + arousalSignal(day),
      "This pattern has persisted despite your engagement. It may benefit from support beyond self-guided tools."};
}

QString stuckMessage(const Features& day, int contractedDays) {
  const QStringList remarks = thoseThatHold({
      {isBelow(day.arousal, -kMarkedArousal),
       "This reads as more depleted than agitated. Energy is low, not keyed up."},
      {isAbove(day.arousal, kMarkedArousal),
       "This reads as agitated rather than depleted. Energy is elevated, not flat."},
      {isAbove(day.threatShare, kDominantThreatShare), "More threat than challenge framing lately."},
  });
  return fmt("You seem to be spending more time in a contracted state ({} days). {}", contractedDays, remarks.value(0));
}

std::optional<ClassifiedState> stuckRule(const Features& day, History history) {
  const int contractedDays = daysWithValenceBelow(history, kContractedValence) + 1;
  if (!isBelow(day.valence, kContractedValence) || contractedDays < 7) return std::nullopt;
  const QStringList signals = thoseThatHold({
      {true, fmt("contracted_{}d", contractedDays)},
      {isAbove(day.threatShare, kDominantThreatShare), "threat_dominant"},
      {hasLowControl(day), "low_control"},
  });
  if (signals.size() < 2) return std::nullopt;
  return ClassifiedState{WellbeingState::stuck, confidenceOf(signals, 4), signals + arousalSignal(day),
                         stuckMessage(day, contractedDays)};
}

std::optional<ClassifiedState> underRecoveryRule(const Features& day, History history) {
  if (!isBelow(day.hrvDeviation, kLowHrv) || daysAtLeast(history, WellbeingState::underRecovered) < 2) {
    return std::nullopt;
  }
  const bool heartRateUp = isAbove(day.restingHrDeviation, 0.1);
  const bool sleptPoorly = isBelow(day.sleepHours, kPoorSleepHours);
  const QStringList signals = thoseThatHold({
      {true, "hrv_low"},
      {heartRateUp, "rhr_elevated"},
      {sleptPoorly, "sleep_poor"},
      {hasLowControl(day), "low_control"},
      {day.recoveryTrend == TrendDirectionValue::declining, "recovery_declining"},
  });
  if (signals.size() < 3) return std::nullopt;
  const QStringList findings = thoseThatHold({
      {true, fmt("HRV is {} below your baseline", percentText(std::abs(*day.hrvDeviation)))},
      {sleptPoorly, "sleep was under 5 hours"},
      {heartRateUp, "resting heart rate is elevated"},
  });
  return ClassifiedState{WellbeingState::underRecovered, confidenceOf(signals, 5), signals,
                         findings.join(" and ") + " this week."};
}

std::optional<ClassifiedState> overloadRule(const Features& day, History history) {
  if (!isAtLeast(day.threatShare, kHighThreatShare) || daysAtLeast(history, WellbeingState::overload) < 2) {
    return std::nullopt;
  }
  const bool hrvDown = isBelow(day.hrvDeviation, kDippingHrv);
  QStringList signals = thoseThatHold({
      {true, "threat_high"},
      {hasLowControl(day), "low_control"},
      {hrvDown, "hrv_declining"},
      {isBelow(day.sleepHours, 6), "sleep_light"},
  });
  signals += demandSignalIds(day);
  if (signals.size() < 3) return std::nullopt;
  const QStringList findings = thoseThatHold({
      {true, "more threat than challenge framing"},
      {hrvDown, "HRV trending down"},
      {day.demandDrift.isActive(), fmt("your {} also ran high", demandPhrases(day))},
  });
  return ClassifiedState{WellbeingState::overload, confidenceOf(signals, 6), signals,
                         findings.join(", ") + ". Load appears elevated."};
}

std::optional<ClassifiedState> driftRule(const Features& day, History history) {
  const struct {
    bool holds;
    const char* id;
    const char* phrase;
  } signs[] = {
      {isWithin(day.valence, kContractedValence, -1), "conExp_shifted", "mood shifted slightly"},
      {isWithin(day.hrvDeviation, kLowHrv, kDippingHrv), "hrv_slight_dip", "HRV dipped a little"},
      {isWithin(day.sleepHours, kPoorSleepHours, 6.5), "sleep_slightly_low", "sleep was lighter than usual"},
      {day.activeDays > 0 && day.activeDays < 4 && day.checkInCoverage < kThinCoverage, "engagement_dropping",
       "engagement dropped"},
      {isWithin(day.threatShare, 0.4, kHighThreatShare), "threat_moderate", "more threat framing than usual"},
      {day.adherence > 0 && day.adherence < 0.5, "adherence_slipping", "plan completions slipped"},
  };
  QStringList signals;
  QStringList phrases;
  for (const auto& sign : signs) {
    if (!sign.holds) continue;
    signals.append(sign.id);
    phrases.append(sign.phrase);
  }
  signals += demandSignalIds(day);

  const qsizetype signalsNeeded = daysAtLeast(history, WellbeingState::drift) > 0 ? 1 : 2;
  if (signals.size() < signalsNeeded) return std::nullopt;
  if (!phrases.isEmpty()) {
    return ClassifiedState{WellbeingState::drift, confidenceOf(signals, 4, 0.3, 0.8), signals,
                           phrases.join(" and ") + ". Early signs of drift."};
  }
  if (!hasMatureDemand(day)) return std::nullopt;
  return ClassifiedState{WellbeingState::drift, confidenceOf(signals, 6, 0.3, 0.5), signals,
                         fmt("For {} days your {} ran above your usual range. That is what your tools recorded. Only "
                             "you can say how it felt.",
                             day.demandDrift.days, demandPhrases(day))};
}

double baselineConfidence(const Features& day) {
  constexpr double kBonus = 0.15;
  double confidence = day.immature ? 0.5 : 0.7;
  if (day.checkInCoverage >= 1) confidence += kBonus;
  if (day.activeDays >= 5) confidence += kBonus;
  return std::min(confidence, 1.0);
}

ClassifiedState findState(const Features& day, History history) {
  if (day.immature && day.checkInCoverage < kThinCoverage && !hasMatureDemand(day)) {
    return {WellbeingState::baseline, 0.2, {"data_immature"}, kStillLearningMessage};
  }
  for (const auto rule : {escalationRule, stuckRule, underRecoveryRule, overloadRule, driftRule}) {
    if (auto found = rule(day, history)) return std::move(*found);
  }
  return {WellbeingState::baseline,
          baselineConfidence(day),
          {"within_range"},
          "You're broadly within your normal range this week."};
}

}  // namespace

ClassifiedState classifyWellbeing(const WellbeingFeatures& features, History history) {
  ClassifiedState classified = findState(features, history);
  classified.immature = features.immature;
  classified.asOf = features.asOf;
  return classified;
}

}  // namespace tavi
