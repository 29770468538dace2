#pragma once

#include <optional>
#include <vector>

#include "app/model/check_in.h"
#include "app/readings/load/attention/absorption_ask.h"

namespace tavi {

enum class ProtectionAnswer { held, broke, notApplicable };

// The answers of a check-in that is being filled in, and the rules about which questions they lead to.
struct CheckInDraft {
  std::optional<int> rating;
  std::vector<TaviDerailer> derailers;  // In the order they were chosen.
  std::optional<MoodPoint> point;
  std::optional<StressPerception> stressPerception;
  AbsorptionAskDecision absorptionAsk;
  std::optional<Absorption> absorption;
  std::optional<ProtectionAnswer> protection;
  std::optional<int> workClarity;
  std::optional<int> decisionLatitude;
  // For the starting model, not for the check-in.
  std::optional<TaviIntention> chosenIntention;
  std::optional<ProtectionTarget> chosenProtection;

  // Forgets the answers that were about the point before, and decides anew whether to ask about absorption.
  void placePoint(MoodPoint cell, const StrongestWindowFinding& finding, DayPart dayPart, double draw);

  std::optional<bool> protectionHeld() const;
  bool showsPressureQuestion() const { return point && !point->isUpperRight(); }
  // What the point suggests. It is shown, and never recorded.
  std::optional<StressPerception> pressureHint() const;

  // The line that says what must be answered first; nothing once the draft can be captured.
  std::optional<QString> missingAnswer(std::optional<ProtectionTarget> target) const;

  // Each answer with its provenance, but no id or time yet. Only once there is a rating.
  CheckIn toCheckIn(const QString& note) const;
};

}  // namespace tavi
