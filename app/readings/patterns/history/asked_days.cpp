#include "app/readings/patterns/history/asked_days.h"

#include <cmath>

#include "app/readings/patterns/history/import_beats.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kLeastRecentDays = 3;
constexpr double kLeastCalibrationGap = 0.15;  // Of the month's range in busyness.
constexpr std::size_t kAskedBeats = 3;
constexpr std::size_t kAskedStretchDays = 2;
constexpr std::size_t kWalkBeats = 5;

// The lightest, the heaviest, and the one furthest from both.
std::vector<ImportBeat> threeFarApart(std::vector<ImportBeat> beats, std::span<const BusyDayPoint> recent) {
  const auto rank = [&](const ImportBeat& beat) { return pointOn(recent, beat.anchorDate())->busyRank; };
  sortBy(beats, rank);
  std::vector<ImportBeat> picked{beats.front(), beats.back()};
  std::erase_if(beats, [&](const ImportBeat& beat) {
    return beat.anchorDate() == picked[0].anchorDate() || beat.anchorDate() == picked[1].anchorDate();
  });
  const auto* middle = maxBy(beats, [&](const ImportBeat& beat) {
    return std::min(rank(beat) - rank(picked[0]), rank(picked[1]) - rank(beat));
  });
  if (middle) picked.push_back(*middle);
  return picked;
}

}  // namespace

std::optional<ImportBeat> buildCalibrationAsk(std::span<const BusyDayPoint> recent, const std::set<Date>& anchorDays,
                                              const std::set<Date>& excludedDays) {
  const auto anchored = filtered(recent, [&](const BusyDayPoint& point) { return anchorDays.contains(point.date); });
  const auto open = filtered(recent, [&](const BusyDayPoint& point) { return !excludedDays.contains(point.date); });
  if (recent.size() < kLeastRecentDays || open.empty()) return std::nullopt;
  const double range =
      maxBy(recent, &BusyDayPoint::busyRank)->busyRank - minBy(recent, &BusyDayPoint::busyRank)->busyRank;
  if (range <= 0) return std::nullopt;

  const auto distance = [&](const BusyDayPoint& point) {
    return std::ranges::min(
        mapped(anchored, [&](const BusyDayPoint& anchor) { return std::abs(point.busyRank - anchor.busyRank); }));
  };
  const BusyDayPoint& chosen =
      anchored.empty() ? *maxBy(open, [](const BusyDayPoint& point) { return std::pair(point.busyRank, point.date); })
                       : *maxBy(open, distance);
  if (!anchored.empty() && distance(chosen) / range < kLeastCalibrationGap) return std::nullopt;
  return ImportBeat{.kind = ImportBeatKind::calibrationDay,
                    .day = chosen.date,
                    .sentence = fmt("{}: {}.", formatDayMonth(chosen.date), chosen.tally())};
}

std::vector<ImportBeat> pickAskedBeats(std::vector<ImportBeat> beats, std::span<const BusyDayPoint> recent) {
  if (beats.size() <= kAskedBeats) return beats;
  const auto isRecent = [&](const ImportBeat& beat) { return pointOn(recent, beat.anchorDate()) != nullptr; };
  std::vector<ImportBeat> picked = filtered(beats, isRecent);
  if (picked.size() > kAskedBeats) picked = threeFarApart(std::move(picked), recent);
  for (const ImportBeat& beat : beats) {
    if (picked.size() < kAskedBeats && !isRecent(beat)) picked.push_back(beat);
  }
  sortBy(picked, &ImportBeat::anchorDate);
  return picked;
}

std::vector<ImportBeat> lastMonthAskDays(std::span<const BusyDayPoint> recent,
                                         const std::optional<HeavyStretch>& stretch, const std::set<Date>& answered) {
  auto open = filtered(recent, [&](const BusyDayPoint& point) {
    return stretch && stretch->days.contains(point.date) && !answered.contains(point.date);
  });
  sortByDescending(open, &BusyDayPoint::busyRank);
  return mapped(firstN(open, kAskedStretchDays), [](const BusyDayPoint& point) {
    const QString across = point.projects > 1 ? fmt(" across {} projects", point.projects) : QString();
    return ImportBeat{.kind = ImportBeatKind::heaviestDay,
                      .day = point.date,
                      .sentence = fmt("{}: {}{}.", formatShortDate(point.date), point.tally(), across)};
  });
}

std::vector<ImportBeat> unansweredWalkBeats(std::span<const ImportBeat> beats,
                                            std::span<const ImportWalkAnswer> answers) {
  const auto isUnanswered = [&](const ImportBeat& beat) {
    return std::ranges::none_of(answers, [&, id = beat.walkId()](const ImportWalkAnswer& answer) {
      return answer.beatId == id || answer.day == beat.anchorDate();
    });
  };
  return firstN(filtered(beats, isUnanswered), kWalkBeats);
}

LastMonthShape buildLastMonthShape(const ImportedHistory& history, BusyDayFit fit, std::set<Date> answered,
                                   DateTime now) {
  LastMonthShape shape{
      .fit = std::move(fit), .days = fitBusyDayModelFromHistory(history, now), .answeredDays = std::move(answered)};
  shape.heaviestStretch = heaviestStretch(shape.days);
  if (shape.heaviestStretch) shape.expectation = expectedRatingOverRange(shape.fit, shape.heaviestStretch->days);
  shape.importBeats = recentImportBeats(history, now.localDate());
  shape.askDays = lastMonthAskDays(shape.days, shape.heaviestStretch, shape.answeredDays);
  return shape;
}

}  // namespace tavi
