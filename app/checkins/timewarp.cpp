#include "app/checkins/timewarp.h"

#include <algorithm>
#include <cmath>

#include "app/checkins/mood.h"
#include "base/lists.h"
#include "base/running_mean.h"

namespace tavi {
namespace {

constexpr double kNeutralScore = 350;
constexpr double kCentreCell = 16;

TimewarpPoint pointOf(const CheckIn& checkIn, const TimewarpReader::LabelFor& labelFor) {
  const MoodPoint cell = checkInGridPoint(checkIn);
  const double score = kScoreOf(cell);
  return {.at = checkIn.at,
          .x = static_cast<double>(cell.x),
          .y = static_cast<double>(cell.y),
          .kScore = score,
          .label = labelFor(score, cell.x, cell.y),
          .note = checkIn.note,
          .hasHour = checkIn.hasHour()};
}

TimewarpPoint pointOf(const TimewarpMarker& marker) {
  return {.at = marker.at,
          .x = kCentreCell,
          .y = kCentreCell,
          .kScore = kNeutralScore,
          .isMarker = true,
          .label = marker.label,
          .isMove = marker.isMove};
}

double minutesBetween(const TimewarpPoint& earlier, const TimewarpPoint& later) {
  return static_cast<double>(inMinutes(later.at - earlier.at));
}

void placeBetween(TimewarpPoint& marker, const TimewarpPoint& before, const TimewarpPoint& after) {
  const double gap = minutesBetween(before, after);
  const double along = gap > 0 ? minutesBetween(before, marker) / gap : 0.5;
  marker.x = before.x + (after.x - before.x) * along;
  marker.y = before.y + (after.y - before.y) * along;
}

// A marker with a check-in on one side only takes that check-in's cell.
void placeMarkers(std::vector<TimewarpPoint>& points) {
  const auto none = points.end();
  auto before = none;
  for (auto point = points.begin(); point != none;) {
    const auto after = std::find_if(point, none, [](const TimewarpPoint& next) { return !next.isMarker; });
    if (before == none && after == none) return;
    for (; point != after; ++point)
      placeBetween(*point, before != none ? *before : *after, after != none ? *after : *before);
    if (point != none) before = point++;
  }
}

void smoothScores(std::vector<TimewarpPoint>& points, double halfLifeHours) {
  const TimewarpPoint* last = nullptr;
  for (TimewarpPoint& point : points) {
    if (point.isMarker) {
      point.smoothedKScore = last ? last->smoothedKScore : kNeutralScore;
      continue;
    }
    point.smoothedKScore = point.kScore;
    if (last) {
      const double decay = std::pow(2.0, -(minutesBetween(*last, point) / 60) / halfLifeHours);
      point.smoothedKScore = (1 - decay) * point.kScore + decay * last->smoothedKScore;
    }
    last = &point;
  }
}

TimewarpConfidence confidenceOf(int checkIns, int points) {
  if (checkIns >= 10 && points >= 14) return TimewarpConfidence::high;
  return checkIns >= 5 && points >= 7 ? TimewarpConfidence::medium : TimewarpConfidence::limited;
}

TimewarpSummary summarize(const std::vector<TimewarpPoint>& points) {
  RunningMean scores;
  for (const TimewarpPoint& point : points) {
    if (!point.isMarker) scores.add(point.kScore);
  }
  const int total = static_cast<int>(points.size());
  return {.dominantLabel = dominantLabel(points).value_or("—"),
          .averageKScore = scores.value().value_or(kNeutralScore),
          .checkInCount = scores.count(),
          .markerCount = total - scores.count(),
          .confidence = confidenceOf(scores.count(), total)};
}

}  // namespace

namespace {

DateTime startOf(std::span<const CheckIn> checkIns, int days, DateTime now) {
  const CheckIn* earliest = minBy(checkIns, &CheckIn::at);
  return std::max(earliest ? earliest->at : now, now - elapsedDays(days - 1));
}

}  // namespace

TimewarpRead TimewarpReader::read(std::span<const CheckIn> checkIns, const LabelFor& labelFor, int days, DateTime now,
                                  std::span<const TimewarpMarker> markers) const {
  const DateTime start = startOf(checkIns, days, now);
  std::vector<TimewarpPoint> read = pointsBetween(checkIns, labelFor, start, now, markers);
  TimewarpSummary summary = summarize(read);
  return {start, now, std::move(read), std::move(summary)};
}

std::vector<TimewarpPoint> TimewarpReader::points(std::span<const CheckIn> checkIns, const LabelFor& labelFor, int days,
                                                  DateTime now, std::span<const TimewarpMarker> markers) const {
  return pointsBetween(checkIns, labelFor, startOf(checkIns, days, now), now, markers);
}

std::vector<TimewarpPoint> TimewarpReader::pointsBetween(std::span<const CheckIn> checkIns, const LabelFor& labelFor,
                                                         DateTime start, DateTime now,
                                                         std::span<const TimewarpMarker> markers) const {
  const auto isInWindow = [&](DateTime at) { return start <= at && at <= now; };

  std::vector<TimewarpPoint> points;
  const auto inWindow = [&](const auto& item) { return isInWindow(item.at); };
  points.reserve(std::size_t(std::ranges::count_if(checkIns, inWindow) + std::ranges::count_if(markers, inWindow)));
  for (const CheckIn& checkIn : checkIns) {
    if (isInWindow(checkIn.at)) points.push_back(pointOf(checkIn, labelFor));
  }
  for (const TimewarpMarker& marker : markers) {
    if (isInWindow(marker.at)) points.push_back(pointOf(marker));
  }
  // Check-ins mostly come in time order, and a stable sort would leave them as they are.
  if (!std::ranges::is_sorted(points, {}, &TimewarpPoint::at)) sortBy(points, &TimewarpPoint::at);
  placeMarkers(points);
  smoothScores(points, halfLifeHours);
  return points;
}

// Labels are few and mostly share the text of their band, so a list that compares where the text is before what it says
// beats hashing each. The texts listed all differ, so one found where its text lies is the one that says the same.
std::optional<QString> dominantLabel(std::span<const TimewarpPoint> points) {
  struct Count {
    const QChar* text;
    qsizetype size;
    const QString* label;
    int count;
  };
  std::vector<Count> counts;
  counts.reserve(16);
  for (const TimewarpPoint& point : points) {
    if (point.isMarker) continue;
    const QChar* const text = point.label.constData();
    const qsizetype size = point.label.size();
    auto counted =
        std::ranges::find_if(counts, [&](const Count& count) { return count.text == text && count.size == size; });
    if (counted == counts.end())
      counted = std::ranges::find_if(counts, [&](const Count& count) { return *count.label == point.label; });
    if (counted != counts.end()) {
      ++counted->count;
    } else {
      counts.push_back({text, size, &point.label, 1});
    }
  }
  const Count* dominant = maxBy(counts, &Count::count);
  return dominant ? std::optional(*dominant->label) : std::nullopt;
}

TimewarpReader::LabelFor bandLabelsOr(QString fallback) {
  return [fallback = std::move(fallback)](double kScore, int, int) { return bandLabelFor(kScore, fallback); };
}

}  // namespace tavi
