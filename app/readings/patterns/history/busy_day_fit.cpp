#include "app/readings/patterns/history/busy_day_fit.h"

#include <cmath>
#include <map>

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kLeastAnchors = 3;
constexpr double kNoSpread = 1e-9;
constexpr double kLeastExplained = 0.2;
constexpr double kLeastHalfWidth = 0.35;
constexpr double kMostHalfWidth = 1.25;
constexpr double kLowestRating = 1;
constexpr double kHighestRating = 5;
constexpr double kNotableSpread = 0.5;

struct Anchor {
  Date day;
  double rank;
  double rating;
  bool threat;
};

// Rating against busy rank by least squares, after taking a fixed gap off the days that felt like a threat.
struct RatingLine {
  double slope;
  double intercept;
  double residualSpread;
  double adjustedRSquared;
  double threatGap;
};

struct Anchors {
  std::vector<Anchor> all;
  double meanRank;
  double rankSquares;

  explicit Anchors(std::vector<Anchor> anchors)
      : all(std::move(anchors)),
        meanRank(*meanOf(all, &Anchor::rank)),
        rankSquares(sumOf(all, [&](const Anchor& anchor) { return std::pow(anchor.rank - meanRank, 2); })) {}

  double count() const { return double(all.size()); }
};

std::optional<double> threatGapOf(const Anchors& anchors) {
  const auto underThreat = meanOf(filtered(anchors.all, &Anchor::threat), &Anchor::rating);
  const auto otherwise = meanOf(filtered(anchors.all, std::not_fn(&Anchor::threat)), &Anchor::rating);
  return underThreat && otherwise ? std::optional(*underThreat - *otherwise) : std::nullopt;
}

std::optional<RatingLine> fitLine(const Anchors& anchors, std::optional<double> threatGap) {
  const double freedom = anchors.count() - (threatGap ? 3 : 2);
  const double gap = threatGap.value_or(0);
  const auto rating = [&](const Anchor& anchor) { return anchor.rating - (anchor.threat ? gap : 0); };
  const double meanRating = *meanOf(anchors.all, rating);
  const double totalSquares =
      sumOf(anchors.all, [&](const Anchor& anchor) { return std::pow(rating(anchor) - meanRating, 2); });
  if (freedom < 1 || totalSquares < kNoSpread) return std::nullopt;

  const double products = sumOf(anchors.all, [&](const Anchor& anchor) {
    return (anchor.rank - anchors.meanRank) * (rating(anchor) - meanRating);
  });
  const double slope = products / anchors.rankSquares;
  const double intercept = meanRating - slope * anchors.meanRank;
  const double residualSquares = sumOf(anchors.all, [&](const Anchor& anchor) {
    return std::pow(rating(anchor) - (intercept + slope * anchor.rank), 2);
  });
  return RatingLine{.slope = slope,
                    .intercept = intercept,
                    .residualSpread = std::sqrt(residualSquares / anchors.count()),
                    .adjustedRSquared = 1 - residualSquares / totalSquares * (anchors.count() - 1) / freedom,
                    .threatGap = gap};
}

std::optional<RatingLine> bestLine(const Anchors& anchors) {
  const auto plain = fitLine(anchors, std::nullopt);
  const auto gap = threatGapOf(anchors);
  const auto withGap = gap ? fitLine(anchors, gap) : std::nullopt;
  return withGap && (!plain || withGap->adjustedRSquared > plain->adjustedRSquared) ? withGap : plain;
}

// A day whose pressure is unknown sits halfway across the threat gap, and its band widens to cover both ends.
BusyDayBand bandFor(const BusyDayPoint& point, std::optional<bool> threat, const RatingLine& line,
                    const Anchors& anchors) {
  const double center =
      line.intercept + line.slope * point.busyRank + line.threatGap * (threat ? double(*threat) : 0.5);
  const double leverage = 1 / anchors.count() + std::pow(point.busyRank - anchors.meanRank, 2) / anchors.rankSquares;
  const double spread = std::max(kLeastHalfWidth, line.residualSpread * std::sqrt(1 + leverage));
  const double halfWidth = std::min(kMostHalfWidth, spread + (threat ? 0 : std::abs(line.threatGap) / 2));
  if (center + halfWidth > kHighestRating) return {point.date, kHighestRating - 2 * halfWidth, kHighestRating};
  if (center - halfWidth < kLowestRating) return {point.date, kLowestRating, kLowestRating + 2 * halfWidth};
  return {point.date, center - halfWidth, center + halfWidth};
}

QString describe(std::span<const BusyDayBand> bands, double slope) {
  const double spread = maxBy(bands, &BusyDayBand::center)->center() - minBy(bands, &BusyDayBand::center)->center();
  if (spread < kNotableSpread) {
    return "Your heavy days and your quiet ones came out about the same. The record separates them; how they went does "
           "not.";
  }
  return fmt("Busier days went {} for you, by about {} of a point across your range.", slope < 0 ? "worse" : "better",
             formatFixed(spread, 1));
}

}  // namespace

std::vector<BusyDaySample> busyDaySamples(std::span<const CheckIn> checkIns) {
  std::vector<BusyDaySample> samples;
  for (const CheckIn& checkIn : checkIns) {
    if (checkIn.recordProvenance != CheckInRecordProvenance::retrospective) continue;
    const bool appraised = checkIn.appraisalProvenance == AppraisalProvenance::reported;
    samples.push_back({checkIn.day(), checkIn.rating, appraised ? checkIn.stressPerception : std::nullopt});
  }
  return samples;
}

std::set<Date> answeredDays(std::span<const CheckIn> checkIns) {
  std::set<Date> days;
  for (const BusyDaySample& sample : busyDaySamples(checkIns)) days.insert(sample.day);
  return days;
}

BusyDayFit fitBusyDayOutcomes(std::span<const BusyDaySample> samples, std::span<const BusyDayPoint> points) {
  if (samples.size() < kLeastAnchors || points.empty()) return {FitRefusal::tooFewAnchors, int(samples.size())};
  std::vector<Anchor> paired;
  for (const BusyDaySample& sample : samples) {
    if (const BusyDayPoint* point = pointOn(points, sample.day)) {
      paired.push_back(
          {sample.day, point->busyRank, double(sample.rating), sample.stressPerception == StressPerception::threat});
    }
  }
  const int count = int(paired.size());
  if (paired.size() < kLeastAnchors) return {FitRefusal::tooFewAnchors, count};
  const Anchors anchors(std::move(paired));
  if (anchors.rankSquares < kNoSpread) return {FitRefusal::noDemandSpread, count};
  const auto line = bestLine(anchors);
  if (!line) return {FitRefusal::noRatingVariation, count};
  if (line->adjustedRSquared < kLeastExplained) return {FitRefusal::noRelationship, count};

  std::map<Date, std::optional<bool>> threatOn;
  for (const Anchor& anchor : anchors.all) threatOn[anchor.day] = anchor.threat;
  BusyDayFit fit{.anchorCount = count};
  for (const BusyDayPoint& point : points) fit.bands.push_back(bandFor(point, threatOn[point.date], *line, anchors));
  fit.sentence = describe(fit.bands, line->slope);
  return fit;
}

QString refusalCaption(const BusyDayFit& fit) {
  if (fit.refusal == FitRefusal::noDemandSpread) return "the days you answered all looked alike";
  if (fit.refusal == FitRefusal::noRatingVariation) return "every day you answered went the same way";
  if (fit.refusal == FitRefusal::noRelationship) return "no pattern yet between how busy a day was and how it went";
  return "not enough answers to model";
}

QString modelledFromAnswers(const BusyDayFit& fit) {
  return fit.bands.empty() ? refusalCaption(fit) : "modelled from your " + formatCount(fit.anchorCount, "answer");
}

std::optional<RangeExpectation> expectedRatingOverRange(const BusyDayFit& fit, DayRun run) {
  const auto inside = filtered(fit.bands, [&](const BusyDayBand& band) { return run.contains(band.date); });
  if (inside.empty()) return std::nullopt;
  return RangeExpectation{.rangeCenter = *meanOf(inside, &BusyDayBand::center),
                          .rangeHalfWidth = *meanOf(inside, &BusyDayBand::halfWidth),
                          .overallCenter = *meanOf(fit.bands, &BusyDayBand::center)};
}

QString busyDaysSpanCaption(Date from, Date to) {
  return fmt("{} · last {} of the record", formatDayRange(from, to, {.eachMonth = true, .year = true}),
             formatCount(to - from + 1, "day"));
}

}  // namespace tavi
