#include "app/checkins/check_in_stats.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/running_mean.h"

namespace tavi::CheckInStats {
namespace {

constexpr std::size_t kFewestCheckIns = 3;
constexpr auto kReported = CheckInItemProvenance::reported;

// A mean of answers from 1 to 5, as 0..1.
std::optional<double> asFraction(const RunningMean& answers) {
  const auto mean = answers.value();
  return mean ? std::optional(clampTo((*mean - 1) / 4, 0, 1)) : std::nullopt;
}

std::optional<double> reportedReading(std::span<const CheckIn> checkIns, std::optional<int> CheckIn::* answer,
                                      CheckInItemProvenance CheckIn::* provenance) {
  RunningMean answers;
  for (const CheckIn& checkIn : checkIns) {
    if (checkIn.*provenance == kReported && checkIn.*answer) answers.add(*(checkIn.*answer));
  }
  return asFraction(answers);
}

// Either part alone stands for the whole.
std::optional<double> blend(std::optional<double> first, double firstWeight, std::optional<double> second) {
  if (!first || !second) return first ? first : second;
  return clampTo(firstWeight * *first + (1 - firstWeight) * *second, 0, 1);
}

bool wasInterrupted(const CheckIn& checkIn) {
  return checkIn.hit(TaviDerailer::chatInterruptions) || checkIn.hit(TaviDerailer::tooManyMeetings) ||
         checkIn.hit(TaviDerailer::reactiveWork);
}

}  // namespace

std::optional<double> workClarityReading(std::span<const CheckIn> checkIns) {
  return reportedReading(checkIns, &CheckIn::workClarity, &CheckIn::workClarityProvenance);
}

std::optional<double> autonomyReading(std::span<const CheckIn> checkIns) {
  if (const auto say = reportedReading(checkIns, &CheckIn::decisionLatitude, &CheckIn::decisionLatitudeProvenance)) {
    return say;
  }
  const bool anyReported = std::ranges::any_of(checkIns, [](const CheckIn& checkIn) {
    return checkIn.protectedTargetProvenance == kReported || checkIn.derailersProvenance == kReported;
  });
  if (checkIns.size() < kFewestCheckIns || !anyReported) return std::nullopt;

  RunningMean held;
  RunningMean interrupted;
  for (const CheckIn& checkIn : checkIns) {
    if (checkIn.protectedTarget) held.add(*checkIn.protectedTarget);
    if (checkIn.derailersProvenance == kReported) interrupted.add(wasInterrupted(checkIn));
  }
  constexpr double kHeldWeight = 0.7;
  const auto interruptedShare = interrupted.value();
  return blend(held.value(), kHeldWeight, interruptedShare ? std::optional(1 - *interruptedShare) : std::nullopt);
}

std::optional<double> flowStateReading(std::span<const CheckIn> checkIns) {
  if (checkIns.size() < kFewestCheckIns) return std::nullopt;
  RunningMean upperRight;
  RunningMean ratings;
  for (const CheckIn& checkIn : checkIns) {
    if (const auto point = checkIn.moodPoint()) upperRight.add(point->isUpperRight());
    if (!checkIn.ratingIsDerived) ratings.add(checkIn.rating);
  }
  constexpr double kQuadrantWeight = 0.6;
  return blend(upperRight.value(), kQuadrantWeight, asFraction(ratings));
}

}  // namespace tavi::CheckInStats
