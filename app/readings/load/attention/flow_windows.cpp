#include "app/readings/load/attention/flow_windows.h"

#include "app/readings/load/attention/zones.h"
#include "base/lists.h"
#include "base/running_mean.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t slotOf(DayPart part) { return static_cast<std::size_t>(part); }

bool standsOut(double rate, const StrongestWindowFinding& finding) {
  constexpr double kNotableLift = 0.15;
  return rate >= finding.overall.rate() + kNotableLift;
}

}  // namespace

FlowByDayPart flowByDayPart(std::span<const CheckIn> checkIns) {
  FlowByDayPart flow;
  for (const CheckIn& checkIn : checkIns) {
    if (zoneOf(checkIn) != TaviZone::flow) continue;
    ++flow.counts[slotOf(dayPartOf(checkIn.at))];
    ++flow.total;
  }
  return flow;
}

std::optional<DayPart> peakDayPart(const FlowByDayPart& flow) {
  const DayPart peak = maxBy(kDayParts, [&](const DayPartRow& part) { return flow[part.value]; })->value;
  return flow[peak] > 0 ? std::optional(peak) : std::nullopt;
}

QString flowWindowLabel(const FlowByDayPart& flow, DayPart part) {
  return fmt("{} · {}", kDayParts.label(part), formatCount(flow[part], "named-flow block"));
}

StrongestWindowFinding moodReadingDetail(std::span<const CheckIn> checkIns) {
  constexpr int kExplorationWeight = 3;
  StrongestWindowFinding finding;
  for (const CheckIn& checkIn : checkIns) {
    const auto zone = zoneOf(checkIn);
    if (!zone || checkIn.absorptionProvenance == AbsorptionProvenance::suppressedByCalibration) continue;
    const bool isFlow = zone == TaviZone::flow;
    const int weight = checkIn.absorptionAskBasis == AbsorptionAskBasis::exploration ? kExplorationWeight : 1;
    const auto addTo = [&](StrongestWindowCandidate& tally) {
      tally.total += weight;
      if (isFlow) tally.flow += weight;
    };
    finding.flowCount += isFlow;
    addTo(finding.overall);
    addTo(finding.byDayPart[slotOf(dayPartOf(checkIn.at))]);
    addTo(checkIn.derailersHit.empty() ? finding.withoutInterruptions : finding.withInterruptions);
    if (checkIn.protectedTarget) addTo(*checkIn.protectedTarget ? finding.focusHeld : finding.focusBroke);
  }
  return finding;
}

std::optional<QString> flowClusterSentence(const StrongestWindowFinding& finding) {
  FlowByDayPart weighted{.total = finding.overall.flow};
  std::ranges::transform(finding.byDayPart, weighted.counts.begin(), &StrongestWindowCandidate::flow);
  const auto peak = peakDayPart(weighted);
  if (!finding.isReadable() || !peak) return std::nullopt;

  QStringList conditions;
  if (standsOut(finding.withoutInterruptions.rate(), finding)) conditions.append("chat and tools stay quiet");
  if (standsOut(finding.focusHeld.rate(), finding)) conditions.append("your focus block holds");
  const QString when = conditions.isEmpty() ? "" : fmt(", usually when {}", listWithAnd(conditions));
  return fmt("Your flow clusters {}{}.", kDayParts.label(*peak), when);
}

AbsorptionLikelihood flowLikelihood(const StrongestWindowFinding& finding, bool interruptionsLanded, DayPart dayPart,
                                    std::optional<bool> focusHeld) {
  RunningMean rates;
  const auto consider = [&](const StrongestWindowCandidate& tally) {
    if (tally.total > 0) rates.add(tally.rate());
  };
  consider(finding.byDayPart[slotOf(dayPart)]);
  consider(interruptionsLanded ? finding.withInterruptions : finding.withoutInterruptions);
  if (focusHeld) consider(*focusHeld ? finding.focusHeld : finding.focusBroke);
  const double rate = rates.value().value_or(finding.overall.rate());
  return {rate, finding.isReadable() && standsOut(rate, finding)};
}

}  // namespace tavi
