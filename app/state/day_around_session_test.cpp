#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kDemand[] = "GET /v1/tool-telemetry/demand";

TEST(DayAroundSession, KeepsTodaysHourShapesByTheDayAndFallsBackToTheEmptyForms) {
  const CapturedLog quiet;
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  const Date today = rig.clock.today();
  const DayAroundSession& days = rig->dayAroundSession();

  // Without the sync grant nothing is asked, and the friction stays empty.
  waitFor(rig->refreshDayAroundSession());
  EXPECT_EQ(backend.count(kDemand), 0);
  EXPECT_EQ(days.hourlyFrictionForDay(today).granularity, "none");
  EXPECT_FALSE(days.calendarHourShapeForDay(today).calendarAvailable);

  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  const QString nine = today.at(9).toUtc().toIso();
  backend.answer(kDemand,
                 Json(JsonObject{{"windowStart", today.key()},
                                 {"windowEnd", today.plusDays(1).key()},
                                 {"granularity", "hour"},
                                 {"buckets", JsonArray{JsonObject{{"date", today.key()},
                                                                  {"hourStartUtc", nine},
                                                                  {"failureModeCollectionLive", true},
                                                                  {"retryStormCount", 3},
                                                                  {"compactionEventCount", 1}},
                                                       JsonObject{{"date", today.key()}, {"retryStormCount", 1}}}}}));
  waitFor(rig->refreshDayAroundSession());
  const auto forToday = [&](const SeenRequest& request) {
    return queryValue(request.query, "window_start") == today.midnight().toUtc().toIso() &&
           queryValue(request.query, "window_end") == today.plusDays(1).midnight().toUtc().toIso() &&
           queryValue(request.query, "granularity") == "hour";
  };
  EXPECT_EQ(std::ranges::count_if(backend.requests(kDemand), forToday), 1);
  const DayFrictionSummary& friction = days.hourlyFrictionForDay(today);
  EXPECT_EQ(friction.granularity, "hour");
  EXPECT_EQ(friction.hourless, 1);
  EXPECT_EQ(friction.friction.hours[9].retryStorms, 3);
  EXPECT_EQ(days.hourlyFrictionForDay(today.plusDays(-1)).granularity, "none");

  backend.answer(kDemand, {}, 503);
  waitFor(rig->refreshDayAroundSession());
  EXPECT_EQ(days.hourlyFrictionForDay(today).granularity, "none");
  EXPECT_EQ(days.calendarHourShapeForDay(today), CalendarHourShape());
}

}  // namespace
}  // namespace tavi
