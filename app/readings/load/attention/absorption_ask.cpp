#include "app/readings/load/attention/absorption_ask.h"

namespace tavi {
namespace {

constexpr double kClearlyBelowUsual = 0.15;
constexpr double kExplorationShare = 1.0 / 3;

}  // namespace

AbsorptionAskDecision decideAbsorptionAsk(const StrongestWindowFinding& finding, const BlockConditions& block,
                                          double draw) {
  if (!block.point.isUpperRight()) return {.unanswered = AbsorptionProvenance::suppressedByRule};
  if (!finding.isReadable()) return {AbsorptionAskBasis::rule};
  const AbsorptionLikelihood flow = flowLikelihood(finding, block.hasDerailers, block.dayPart, block.protectionHeld);
  if (flow.notable) return {AbsorptionAskBasis::calibration};
  if (flow.rate > finding.overall.rate() - kClearlyBelowUsual) return {AbsorptionAskBasis::rule};
  if (draw < kExplorationShare) return {AbsorptionAskBasis::exploration};
  return {.unanswered = AbsorptionProvenance::suppressedByCalibration};
}

}  // namespace tavi
