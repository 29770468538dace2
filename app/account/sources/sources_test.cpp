#include "app/account/sources/sleep_sources.h"
#include "app/account/sources/work_demand_source.h"
#include "app/account/testing/account_rig.h"
#include "base/channels/calendar.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct ReadingSources : testing::Test, AccountRig {
  const ScopedTimeZone zone{"Europe/Berlin"};
  const CapturedLog log;
};

TEST_F(ReadingSources, ADayEndsAtTheNextLocalMidnight) {
  const Date longDay(2025, 10, 26);
  MethodChannel host(hostSide, channels::calendar::kName);
  host.handle("authorizationStatus", [](const Json&) -> ChannelReply { return Json("fullAccess"); });
  host.handle("eventsBetween", [&](const Json&) -> ChannelReply {
    const auto event = [](DateTime start, bool isAllDay) {
      return JsonObject{{"startMillis", start.millisecondsSinceEpoch()},
                        {"endMillis", (start + 90min).millisecondsSinceEpoch()},
                        {"isAllDay", isAllDay}};
    };
    return Json(JsonArray{event(longDay.midnight(), true), event(longDay.at(23, 15), false)});
  });
  const WorkDemandSource source{account->toolTelemetry, WorkContextRegistry(folder.path()), &account->calendar};

  EXPECT_FALSE(waitFor(source.forDay(longDay)));
  EXPECT_TRUE(log.contains("WorkDemandSource.forDay: "));

  backend.answer("GET /v1/tool-telemetry/demand", R"({"windowStart": "2025-10-26", "windowEnd": "2025-10-27",
    "granularity": "hour", "buckets": [
    {"date": "2025-10-26", "hourStartUtc": "2025-10-26T22:00:00Z", "toolCallCount": 12}]})"_json);
  const DayChartData chart = waitFor(source.forDay(longDay)).value();
  EXPECT_EQ(queryValue(backend.last("GET /v1/tool-telemetry/demand").query, "window_end"), "2025-10-26T23:00:00.000Z");
  EXPECT_EQ(chart.hours.at(0).startMinute, 23 * 60);
  EXPECT_THAT(chart.calendarBlocks, testing::ElementsAre(MinuteSpan{1395, 1440}));
}

TEST_F(ReadingSources, TellsSleepNotRecordedFromNotCollected) {
  const QString route = "GET /api/user/u1/health/timeseries";
  const auto days = sevenDaysEnding(Date(2025, 3, 5));
  const NightBeforeSource source{{account->healthSeries, "u1"}, account->toolTelemetry};
  const auto sleptOn = [](const char* day) -> Json {
    const JsonArray points{JsonObject{{"t", day}, {"avg", 450}}};
    return JsonObject{
        {"series", JsonArray{JsonObject{{"metricKey", "sleep_duration"}, {"unitUcum", "min"}, {"points", points}}}}};
  };
  EXPECT_FALSE(waitFor(source.rows(days)));

  backend.answerOnce(route, R"({"series": []})"_json);
  backend.answerOnce(route, sleptOn("2025-02-20"));
  EXPECT_EQ(waitFor(source.sleep.forDays(days)).value().recordedCount(), 0);

  backend.answer(route, sleptOn("2025-03-05"));
  EXPECT_EQ(waitFor(source.rows(days)).value().rows.back().sleepHours, 7.5);
}

}  // namespace
}  // namespace tavi
