#include "app/screens/check_in/sheet/check_in_draft.h"

#include "base/text.h"

namespace tavi {
namespace {

using Provenance = CheckInItemProvenance;

template <class T>
Provenance provenanceOf(const std::optional<T>& answer, Provenance whenMissing = Provenance::notCollected) {
  return answer ? Provenance::reported : whenMissing;
}

}  // namespace

void CheckInDraft::placePoint(MoodPoint cell, const StrongestWindowFinding& finding, DayPart dayPart, double draw) {
  point = cell;
  stressPerception.reset();
  absorption.reset();
  absorptionAsk = decideAbsorptionAsk(finding, {cell, !derailers.empty(), dayPart, protectionHeld()}, draw);
}

std::optional<bool> CheckInDraft::protectionHeld() const {
  if (!protection || protection == ProtectionAnswer::notApplicable) return std::nullopt;
  return protection == ProtectionAnswer::held;
}

std::optional<StressPerception> CheckInDraft::pressureHint() const {
  if (!showsPressureQuestion()) return std::nullopt;
  return point->valence() > 0 ? StressPerception::challenge : StressPerception::threat;
}

std::optional<QString> CheckInDraft::missingAnswer(std::optional<ProtectionTarget> target) const {
  if (!rating) return "Rate the block to capture it.";
  if (target && !protection)
    return fmt("Answer whether your {} held. N/A is fine.", kProtectionTargets.label(*target).toLower());
  return std::nullopt;
}

CheckIn CheckInDraft::toCheckIn(const QString& note) const {
  const bool pressureWasKeptAway = point && !showsPressureQuestion();
  return {
      .rating = *rating,
      .derailersHit = derailers,
      .derailersProvenance = Provenance::reported,
      .protectedTarget = protectionHeld(),
      .protectedTargetProvenance = provenanceOf(protection, Provenance::suppressedByRule),
      .workClarity = workClarity,
      .workClarityProvenance = provenanceOf(workClarity),
      .decisionLatitude = decisionLatitude,
      .decisionLatitudeProvenance = provenanceOf(decisionLatitude),
      .note = nonBlank(note),
      .moodX = point ? std::optional(point->x) : std::nullopt,
      .moodY = point ? std::optional(point->y) : std::nullopt,
      .stressPerception = stressPerception,
      .appraisalProvenance =
          provenanceOf(stressPerception, pressureWasKeptAway ? Provenance::suppressedByRule : Provenance::notCollected),
      .absorption = absorption,
      .absorptionProvenance = absorption ? AbsorptionProvenance::reported : absorptionAsk.unanswered,
      .absorptionAskBasis = absorptionAsk.basis,
  };
}

}  // namespace tavi
