#include "app/account/account_services.h"
#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/mcp/tools/mcp_tool_schema.h"
#include "app/model/health_series.h"
#include "app/state/state_areas.h"
#include "base/clock.h"
#include "base/lists.h"

namespace tavi {
namespace {

struct HealthMetric {
  const char* key;
  const char* defaultUnit;
};

constexpr HealthMetric kMetrics[] = {
    {"heart_rate", "bpm"}, {"hrv_sdnn", "ms"}, {"respiratory_rate", "breaths/min"}, {"sleep_duration", "h"}};

Json metricRow(const HealthMetric& metric, const HealthSeries& series) {
  const JsonObject baseline{
      {"mean", series.baselineMean}, {"stdDev", series.baselineStdDev}, {"windowDays", series.baselineWindowDays}};
  return JsonObject{{"metricKey", metric.key},
                    {"unit", series.unitUcum.isEmpty() ? metric.defaultUnit : series.unitUcum},
                    {"daysObserved", series.points.size()},
                    {"average", meanOf(series.points, &HealthSeriesPoint::avg)},
                    {"baseline", series.baselineMean ? Json(baseline) : Json()}};
}

}  // namespace

namespace {

using namespace mcp_tool_schema;

constexpr const char* kGetHealthSummary =
    "Synced physiology over a date window as range-level aggregates against the user's own baseline — average, days "
    "observed, and baseline per metric. There is no time series behind this tool: it cannot answer \"when\", only "
    "\"roughly how, lately\". Defaults to the trailing week.";

Task<McpToolResult> getHealthSummary(McpToolContext& context, McpDateRange range) {
  const AccountStatus account = co_await context.controller.account().sessionStore.readAccountStatus();
  const QString userId = account.userId.value_or(QString());
  if (!account.isLinked || userId.isEmpty())
    co_return McpToolError{
        "No synced physiology to read: this Mac has no linked account, so nothing has ever been synced to it."};

  const PhysiologyRange window = physiologyRange(range.from, range.to, context.controller.clock().now());
  QStringList keys;
  for (const HealthMetric& metric : kMetrics) keys.append(metric.key);
  const auto answer = co_await context.controller.account().healthSeries.requestHealthTimeseries(
      userId, keys, window.start, window.end, "day");
  if (!answer) co_return McpToolError::readFailed();

  JsonArray rows;
  for (const HealthMetric& metric : kMetrics) {
    const auto hasPoints = [&](const HealthSeries& series) {
      return series.metricKey == metric.key && !series.points.empty();
    };
    if (const HealthSeries* series = firstWhere(*answer, hasPoints)) rows.push_back(metricRow(metric, *series));
  }
  if (rows.empty())
    co_return McpToolError{
        "No synced physiology readings in this window. Either nothing has synced from the user's devices for these "
        "days, or the read could not be completed."};
  co_return JsonObject{{"from", window.start.toLocal()},
                       {"to", window.end.toLocal()},
                       {"metrics", rows},
                       {"note",
                        "Range-level aggregates of physiology the user synced from their own devices. No time series "
                        "exists behind this tool."}};
}

}  // namespace

std::vector<McpTool> healthTools() {
  return {
      {"get_health_summary", kGetHealthSummary, McpScope::health, schema({range()}),
       [](McpToolContext& context, const Json& args) { return getHealthSummary(context, rangeOf(args)); }},
  };
}

}  // namespace tavi
