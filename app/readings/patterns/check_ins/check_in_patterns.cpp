#include "app/readings/patterns/check_ins/check_in_patterns.h"

#include <cmath>

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr double kNotableRatingGap = 0.3;
constexpr double kTimeOfDayRatingGap = 0.7;
constexpr int kStrongRating = 4;
constexpr int kRoughRating = 2;
constexpr int kNoon = 12;
constexpr int kLateHour = 15;
constexpr int kEveningHour = 18;

struct RatedGroup {
  int count = 0;
  std::int64_t ratingSum = 0;

  std::optional<double> mean() const { return count ? std::optional(double(ratingSum) / count) : std::nullopt; }
  QString meanText() const { return formatFixed(mean().value_or(0), 1); }
};

// The check-ins that answer a question, parted by their answer.
struct Split {
  RatedGroup yes;
  RatedGroup no;

  void add(bool answer, int rating) {
    RatedGroup& group = answer ? yes : no;
    ++group.count;
    group.ratingSum += rating;
  }
  int count() const { return yes.count + no.count; }
  PatternEvidence evidence() const { return {yes.count, count(), yes.mean(), no.mean()}; }
};

// All that the rules ask, gathered in one pass. The rules that read the time of day read only the check-ins that
// have an hour; an answer for a past day counts wherever the day alone is enough.
struct Tally {
  int total = 0;
  int timed = 0;
  Split morning, strongInMorning, strongInEvening, interrupted, switching, held, late, flaggedLate, threat;

  explicit Tally(std::span<const CheckIn> checkIns) : total(int(checkIns.size())) {
    for (const CheckIn& checkIn : checkIns) {
      const int rating = checkIn.rating;
      interrupted.add(checkIn.hit(TaviDerailer::chatInterruptions), rating);
      switching.add(checkIn.hit(TaviDerailer::contextSwitching), rating);
      if (checkIn.protectedTarget) held.add(*checkIn.protectedTarget, rating);
      if (checkIn.stressPerception) threat.add(checkIn.stressPerception == StressPerception::threat, rating);
      if (!checkIn.hasHour()) continue;
      const int hour = checkIn.at.toLocal().hour();
      ++timed;
      morning.add(hour < kNoon, rating);
      late.add(hour >= kLateHour, rating);
      if (rating >= kStrongRating) strongInMorning.add(hour < kNoon, rating);
      if (rating >= kStrongRating && hour >= kNoon) strongInEvening.add(hour >= kEveningHour, rating);
      if (hour >= kLateHour)
        flaggedLate.add(rating <= kRoughRating || checkIn.hit(TaviDerailer::lateDayFatigue), rating);
    }
  }
};

// "1 check-in", "1,204 recent check-ins"
QString countOf(int count, const QString& noun = "check-in") { return formatCount(count, noun, CountStyle::grouped); }

double share(int part, int whole) { return double(part) / whole; }

// " The blocks without it rated 4.0 against 2.5.", when the gap is worth saying.
QString comparisonSentence(const QString& subject, const PatternEvidence& evidence) {
  if (!evidence.comparisonRatedBetter()) return {};
  return fmt(" The {} rated {} against {}.", subject, formatFixed(*evidence.comparisonAverage, 1),
             formatFixed(*evidence.affectedAverage, 1));
}

std::optional<PatternFinding> strongBlocks(const Tally& tally) {
  const Split& strong = tally.strongInMorning;
  if (strong.count() == 0) return std::nullopt;
  // Blocks after lunch are named for the part of the day that most of them fell in: a block at seven in the evening
  // is not an afternoon's.
  const Split& later = tally.strongInEvening;
  const char* when = strong.yes.count >= strong.no.count ? "before lunch"
                     : later.yes.count > later.no.count  ? "in the evening"
                                                         : "in the afternoon";
  return PatternFinding{
      InsightPriority::focusWindows,
      "Strong focus windows",
      forCount(strong.count(), fmt("You logged a strong work block {}. Worth noticing what made room for it.", when),
               fmt("You logged {}, mostly {}.", countOf(strong.count(), "strong work block"), when)),
      share(strong.count(), tally.timed),
      {strong.count(), tally.timed}};
}

std::optional<PatternFinding> interruptions(const Tally& tally) {
  const PatternEvidence evidence = tally.interrupted.evidence();
  if (evidence.matchedCount == 0) return std::nullopt;
  return PatternFinding{
      InsightPriority::interruptionDensity, "Interruptions showing up",
      fmt("Interruptions appeared in {} of {}.{}", groupThousands(evidence.matchedCount),
          countOf(tally.total, "recent check-in"), comparisonSentence("blocks without them", evidence)),
      share(evidence.matchedCount, tally.total), evidence};
}

std::optional<PatternFinding> timeOfDay(const Tally& tally) {
  const auto& [morning, afternoon] = tally.morning;
  if (morning.count == 0 || afternoon.count == 0) return std::nullopt;
  const double gap = *morning.mean() - *afternoon.mean();
  if (std::abs(gap) < kTimeOfDayRatingGap) return std::nullopt;
  const RatedGroup& stronger = gap > 0 ? morning : afternoon;
  const RatedGroup& weaker = gap > 0 ? afternoon : morning;
  return PatternFinding{
      InsightPriority::timeOfDayTrends,
      "A time-of-day signature",
      fmt("Your {} are rating noticeably stronger than your {} ({} vs {}). That difference is worth protecting.",
          gap > 0 ? "mornings" : "afternoons", gap > 0 ? "afternoons" : "mornings", stronger.meanText(),
          weaker.meanText()),
      std::min(std::abs(gap) / 4, 1.0),
      {weaker.count, tally.morning.count(), weaker.mean(), stronger.mean()}};
}

std::optional<PatternFinding> protectionHolding(const Tally& tally, std::optional<ProtectionTarget> target) {
  const int touched = tally.held.count();
  if (!target || touched == 0) return std::nullopt;
  const auto& [held, broke] = tally.held;
  const QString label = kProtectionTargets.label(*target).toLower();
  const bool plural = kProtectionTargets[*target].isPlural;
  const PatternEvidence evidence{held.count, touched, broke.mean(), held.mean()};
  return PatternFinding{InsightPriority::focusWindows, fmt("How your {} {} holding", label, plural ? "are" : "is"),
                        broke.count == 0
                            ? fmt("Your {} held in {} {} that touched {}.", label, forCount(held.count, "the", "all"),
                                  countOf(held.count), plural ? "them" : "it")
                            : fmt("Your {} held in {} of {}.{}", label, groupThousands(held.count), countOf(touched),
                                  comparisonSentence(plural ? "days they held" : "days it held", evidence)),
                        share(touched, tally.total), evidence};
}

std::optional<PatternFinding> contextSwitching(const Tally& tally) {
  const PatternEvidence evidence = tally.switching.evidence();
  if (evidence.matchedCount == 0) return std::nullopt;
  return PatternFinding{InsightPriority::toolSwitchLoad, "Context switching load",
                        fmt("Context switching showed up in {} of {}.{}", groupThousands(evidence.matchedCount),
                            countOf(tally.total), comparisonSentence("blocks without it", evidence)),
                        share(evidence.matchedCount, tally.total), evidence};
}

std::optional<PatternFinding> lateDayDecline(const Tally& tally) {
  const auto& [late, earlier] = tally.late;
  const int flagged = tally.flaggedLate.yes.count;
  if (late.count < 2 || flagged == 0) return std::nullopt;
  return PatternFinding{InsightPriority::endOfDayDecline,
                        "Late-day decline",
                        fmt("Late-afternoon blocks are rating lower ({} of {} flagged fatigue or a rough block).",
                            groupThousands(flagged), groupThousands(late.count)),
                        share(flagged, late.count),
                        {flagged, late.count, late.mean(), earlier.mean()}};
}

std::optional<PatternFinding> pressure(const Tally& tally) {
  const auto& [threat, challenge] = tally.threat;
  const int pressured = tally.threat.count();
  if (pressured < 2) return std::nullopt;
  if (threat.count == 0) {
    return PatternFinding{InsightPriority::recoveryDebt, "Pressure is reading as challenge",
                          fmt("All {} framed the load as a challenge. That is the protective pattern.",
                              countOf(pressured, "pressure check-in")),
                          share(pressured, tally.total), tally.threat.evidence()};
  }
  const QString comparison = challenge.count == 0 ? "No blocks read as challenge yet for comparison."
                                                  : fmt("Challenge-framed blocks rated {} vs {} under threat.",
                                                        challenge.meanText(), threat.meanText());
  return PatternFinding{InsightPriority::recoveryDebt, "Pressure reading as threat",
                        fmt("Pressure felt like a threat in {} of {} that touched it. {}", groupThousands(threat.count),
                            countOf(pressured), comparison),
                        share(threat.count, pressured), tally.threat.evidence()};
}

}  // namespace

std::optional<double> PatternEvidence::optionalDelta() const {
  if (!affectedAverage || !comparisonAverage) return std::nullopt;
  return *comparisonAverage - *affectedAverage;
}

bool PatternEvidence::comparisonRatedBetter() const { return optionalDelta() >= kNotableRatingGap; }

std::vector<PatternFinding> CheckInPatterns::findAll(std::span<const CheckIn> checkIns, const StartingModel& model) {
  if (checkIns.size() < 2) return {};
  const Tally tally(checkIns);
  std::vector<PatternFinding> findings;
  for (const auto& finding :
       {strongBlocks(tally), interruptions(tally), timeOfDay(tally), protectionHolding(tally, model.protectionTarget),
        contextSwitching(tally), lateDayDecline(tally), pressure(tally)}) {
    if (finding) findings.push_back(*finding);
  }
  const std::vector<InsightPriority> priorities = insightPrioritiesFor(model);
  sortBy(findings, [&](const PatternFinding& finding) {
    return std::pair(std::ranges::find(priorities, finding.priority) - priorities.begin(), -finding.strength);
  });
  return findings;
}

}  // namespace tavi
