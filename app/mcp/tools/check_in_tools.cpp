#include <map>

#include "app/checkins/mood.h"
#include "app/checkins/timewarp.h"
#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/mcp/tools/mcp_tool_schema.h"
#include "app/state/check_in_state.h"
#include "app/state/state_areas.h"
#include "base/clock.h"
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

Json checkInRow(const TimewarpPoint& point) {
  const MoodPoint cell{roundToInt(point.x), roundToInt(point.y)};
  return JsonObject{{"at", point.at},
                    {"recordedLater", McpToolContext::recordedLater(point)},
                    {"kscore", roundToInt(point.kScore)},
                    {"emotion", point.label},
                    {"grid", JsonObject{{"x", cell.x}, {"y", cell.y}}},
                    {"colorHex", moodColorHex(cell)}};
}

}  // namespace

Json McpToolContext::recordedLater(const TimewarpPoint& point) { return point.hasHour ? Json::absent() : Json(true); }

// Oldest first. All check-ins are read, since the running score at a point depends on those before the range.
Points McpToolContext::checkInPointsInRange(const McpDateRange& range) {
  const CheckInState& checkIns = controller.checkIns();
  const DateTime now = controller.clock().now();
  const auto past = McpDateRange{now - elapsedDays(kDaysRead - 1), now}.slice(checkIns.earliestFirst());
  return range.slice(points_.get(checkIns.revision(), past.size(), [&] {
    ++pointsRead_;
    return TimewarpReader().points(past, bandLabelsOr("Steady"), kDaysRead, now);
  }));
}

namespace {

using namespace mcp_tool_schema;

constexpr const char* kGetRecentCheckins =
    "Recent Tavi check-ins: KScore, emotion label, and grid position, newest first. Use for \"how have I been "
    "feeling\".";

constexpr const char* kGetKscoreSummary =
    "Current coordinate on the wellbeing grid — quadrant, trailing average, and direction. Use for \"how am I doing "
    "right now\".";

constexpr const char* kGetMoodTimeline =
    "Aggregated day or week states across a date range, as a trend series. Use for \"how has my week gone\".";

McpToolResult getRecentCheckins(McpToolContext& context, const McpDateRange& range, int limit) {
  const Points points = context.checkInPointsInRange(range);
  JsonArray rows;
  for (auto point = points.rbegin(); point != points.rend() && std::ssize(rows) < limit; ++point)
    rows.push_back(checkInRow(*point));
  return rows;
}

McpToolResult getKScoreSummary(McpToolContext& context, const McpDateRange& range) {
  const Points points = context.checkInPointsInRange(range);
  if (points.empty()) return McpToolError{"No check-ins in that window, so there is no KScore to report."};
  return JsonObject{{"current", roundToInt(points.back().kScore)},
                    {"currentEmotion", points.back().label},
                    {"at", points.back().at},
                    {"recordedLater", McpToolContext::recordedLater(points.back())},
                    {"trailingAverage", averageKScore(points)},
                    {"direction", kscoreDirection(points)},
                    {"checkInCount", points.size()}};
}

McpToolResult getMoodTimeline(McpToolContext& context, const McpDateRange& range, McpGranularity granularity) {
  const Points inRange = context.checkInPointsInRange(range);
  // The buckets of another range that holds the same points are the same.
  const Json inputs = JsonObject{{"points", context.checkInPointsRead()},
                                 {"first", inRange.empty() ? Json() : Json(inRange.front().at)},
                                 {"count", inRange.size()},
                                 {"granularity", kMcpGranularities.id(granularity)}};
  const McpToolResult buckets = context.keptAnswer("get_mood_timeline", inputs, [&]() -> McpToolResult {
    if (inRange.empty()) return McpToolError{"No check-ins in that window."};
    std::map<Date, Points> byStart;
    // The points come in time order, so the bucket of one is nearly always the bucket of the one before.
    auto bucket = byStart.end();
    for (const TimewarpPoint& point : inRange) {
      const Date start = bucketStart(point.at.localDate(), granularity);
      if (bucket == byStart.end() || bucket->first != start) bucket = byStart.try_emplace(start).first;
      bucket->second = {bucket->second.empty() ? &point : bucket->second.data(), &point + 1};
    }
    JsonArray rows;
    for (const auto& [start, points] : byStart) {
      rows.emplace_back(JsonObject{{"bucket", start},
                                   {"averageKscore", averageKScore(points)},
                                   {"dominantEmotion", dominantLabel(points).value_or(QString())},
                                   {"checkInCount", points.size()}});
    }
    return rows;
  });
  TAVI_TRY(buckets);
  return JsonObject{{"granularity", kMcpGranularities.id(granularity)}, {"range", range}, {"buckets", *buckets}};
}

}  // namespace

std::vector<McpTool> checkInTools() {
  using enum McpScope;
  static constexpr Count kCheckInLimit = limit(50, 200);
  return {
      tool("get_recent_checkins", kGetRecentCheckins, checkins, schema({range(), kCheckInLimit.property()}),
           [](McpToolContext& context, const Json& args) {
             return getRecentCheckins(context, rangeOf(args), kCheckInLimit.of(args));
           }),
      tool("get_kscore_summary", kGetKscoreSummary, checkins, schema({range()}),
           [](McpToolContext& context, const Json& args) { return getKScoreSummary(context, rangeOf(args)); }),
      tool("get_mood_timeline", kGetMoodTimeline, timeline, schema({range(), granularity()}, {"range"}),
           [](McpToolContext& context, const Json& args) -> McpToolResult {
             const McpDateRange range = rangeOf(args);
             if (range.isOpen()) return McpToolError{"get_mood_timeline needs a range with at least one of from/to."};
             return getMoodTimeline(context, range, granularityOf(args));
           }),
  };
}

}  // namespace tavi
