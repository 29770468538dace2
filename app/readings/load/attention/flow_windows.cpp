#include "app/readings/load/attention/flow_windows.h"

#include <numeric>
#include <vector>

#include "app/readings/load/attention/zones.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t slotOf(DayPart part) { return static_cast<std::size_t>(part); }

// A share of whole weights, kept as a fraction so that a rate that ties the threshold counts.
struct WeightShare {
  std::int64_t flow = 0;
  std::int64_t total = 1;
};

WeightShare shareOf(const StrongestWindowCandidate& tally) {
  return tally.total > 0 ? WeightShare{tally.flow, tally.total} : WeightShare{};
}

// The mean of the shares, still exact: Σ flowᵢ/totalᵢ over n is Σ (flowᵢ · Π other totals) over n · Π totals.
WeightShare meanShareOf(std::span<const WeightShare> shares) {
  WeightShare mean{0, 1};
  for (const WeightShare& share : shares)
    mean = {mean.flow * share.total + share.flow * mean.total, mean.total * share.total};
  mean.total *= std::int64_t(shares.size());
  const std::int64_t common = std::gcd(mean.flow, mean.total);
  return common > 1 ? WeightShare{mean.flow / common, mean.total / common} : mean;
}

// At least fifteen points above the user's usual share. Both sides are fractions of whole weights, compared in
// integers: in doubles 11/20 + 0.15 is above 7/10.
bool standsOut(const WeightShare& share, const StrongestWindowFinding& finding) {
  constexpr std::int64_t kNotableLiftPercent = 15;
  const WeightShare base = shareOf(finding.overall);
  using Wide = __int128;
  return Wide(share.flow) * 100 * base.total >=
         (Wide(base.flow) * 100 + Wide(kNotableLiftPercent) * base.total) * share.total;
}

}  // namespace

FlowByDayPart flowByDayPart(std::span<const CheckIn> checkIns) {
  FlowByDayPart flow;
  for (const CheckIn& checkIn : checkIns) {
    if (zoneOf(checkIn) != TaviZone::flow) continue;
    if (checkIn.hasHour()) ++flow.counts[slotOf(dayPartOf(checkIn.at))];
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
    if (checkIn.hasHour()) addTo(finding.byDayPart[slotOf(dayPartOf(checkIn.at))]);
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
  // A condition that no check-in met says nothing.
  const auto liftedBy = [&](const StrongestWindowCandidate& tally) {
    return tally.total > 0 && standsOut(shareOf(tally), finding);
  };
  if (liftedBy(finding.withoutInterruptions)) conditions.append("chat and tools stay quiet");
  if (liftedBy(finding.focusHeld)) conditions.append("your focus block holds");
  const QString when = conditions.isEmpty() ? "" : fmt(", usually when {}", listWithAnd(conditions));
  return fmt("Your flow clusters {}{}.", kDayParts.label(*peak), when);
}

AbsorptionLikelihood flowLikelihood(const StrongestWindowFinding& finding, bool interruptionsLanded, DayPart dayPart,
                                    std::optional<bool> focusHeld) {
  std::vector<WeightShare> shares;
  const auto consider = [&](const StrongestWindowCandidate& tally) {
    if (tally.total > 0) shares.push_back(shareOf(tally));
  };
  consider(finding.byDayPart[slotOf(dayPart)]);
  consider(interruptionsLanded ? finding.withInterruptions : finding.withoutInterruptions);
  if (focusHeld) consider(*focusHeld ? finding.focusHeld : finding.focusBroke);
  const WeightShare share = shares.empty() ? shareOf(finding.overall) : meanShareOf(shares);
  return {double(share.flow) / double(share.total), finding.isReadable() && standsOut(share, finding)};
}

}  // namespace tavi
