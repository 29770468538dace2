#include <map>

#include "app/checkins/mood.h"
#include "app/checkins/timewarp.h"
#include "app/mcp/tools/mcp_tool_runner.h"
#include "app/state/tavi_controller.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kDaysRead = 3650;
constexpr double kLeastDirectedChange = 15;

using Points = std::span<const TimewarpPoint>;

int averageKScore(Points points) { return roundToInt(*meanOf(points, &TimewarpPoint::kScore)); }

const char* kscoreDirection(Points points) {
  const double change = points.back().smoothedKScore - points.front().smoothedKScore;
  if (std::abs(change) < kLeastDirectedChange) return "flat";
  return change > 0 ? "up" : "down";
}

QString dominantEmotion(Points points) {
  OrderedMap<QString, int> counts;
  for (const TimewarpPoint& point : points) ++counts[point.label];
  return maxBy(counts, [](const auto& entry) { return entry.second; })->first;
}

Json checkInRow(const TimewarpPoint& point) {
  const MoodPoint cell{roundToInt(point.x), roundToInt(point.y)};
  return JsonObject{{"at", point.at},
                    {"kscore", roundToInt(point.kScore)},
                    {"emotion", point.label},
                    {"grid", JsonObject{{"x", cell.x}, {"y", cell.y}}},
                    {"colorHex", moodColorHex(cell)}};
}

}  // namespace

// Oldest first. All check-ins are read, since the running score at a point depends on those before the range.
Points McpToolRunner::checkInPointsInRange(const McpDateRange& range) {
  const CheckInState& checkIns = controller_.checkIns();
  const DateTime now = controller_.clock().now();
  const auto past = McpDateRange{now - elapsedDays(kDaysRead - 1), now}.slice(checkIns.earliestFirst());
  return range.slice(points_.get(checkIns.revision(), past.size(), [&] {
    return TimewarpReader().read(past, bandLabelsOr("Steady"), kDaysRead, now).points;
  }));
}

McpToolResult McpToolRunner::getRecentCheckins(const McpDateRange& range, int limit) {
  const Points points = checkInPointsInRange(range);
  JsonArray rows;
  for (auto point = points.rbegin(); point != points.rend() && std::ssize(rows) < limit; ++point)
    rows.push_back(checkInRow(*point));
  return rows;
}

McpToolResult McpToolRunner::getKScoreSummary(const McpDateRange& range) {
  const Points points = checkInPointsInRange(range);
  if (points.empty()) return McpToolError{"No check-ins in that window, so there is no KScore to report."};
  return JsonObject{{"current", roundToInt(points.back().kScore)},
                    {"currentEmotion", points.back().label},
                    {"at", points.back().at},
                    {"trailingAverage", averageKScore(points)},
                    {"direction", kscoreDirection(points)},
                    {"checkInCount", points.size()}};
}

McpToolResult McpToolRunner::getMoodTimeline(const McpDateRange& range, McpGranularity granularity) {
  const Points inRange = checkInPointsInRange(range);
  if (inRange.empty()) return McpToolError{"No check-ins in that window."};
  std::map<Date, Points> buckets;
  for (const TimewarpPoint& point : inRange) {
    Points& bucket = buckets[bucketStart(point.at.localDate(), granularity)];
    bucket = {bucket.empty() ? &point : bucket.data(), &point + 1};
  }

  JsonArray rows;
  for (const auto& [start, points] : buckets) {
    rows.emplace_back(JsonObject{{"bucket", start},
                                 {"averageKscore", averageKScore(points)},
                                 {"dominantEmotion", dominantEmotion(points)},
                                 {"checkInCount", points.size()}});
  }
  return JsonObject{{"granularity", kMcpGranularities.id(granularity)}, {"range", range}, {"buckets", rows}};
}

McpToolResult McpToolRunner::getReflections(const McpDateRange& range, int limit) {
  const Points points = checkInPointsInRange(range);
  JsonArray rows;
  for (auto point = points.rbegin(); point != points.rend() && std::ssize(rows) < limit; ++point) {
    const auto text = nonBlank(point->note);
    if (!text) continue;
    rows.emplace_back(JsonObject{{"at", point->at},
                                 {"date", point->at.localDate()},
                                 {"text", text},
                                 {"emotion", point->label},
                                 {"kscore", roundToInt(point->kScore)}});
  }
  return rows;
}

}  // namespace tavi
