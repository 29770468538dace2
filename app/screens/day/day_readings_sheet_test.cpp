#include "app/screens/day/day_readings_sheet.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/state/day_trace.h"
#include "app/studies/consent_services.h"
#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

const Date kDay(2025, 3, 4);
constexpr char kSeriesRoute[] = "GET /api/user/guest-1/health/timeseries";

Json seriesOf(const char* key, Date day, int everyMinutes, double level) {
  JsonArray points;
  for (int minute = 6 * 60; minute < 23 * 60; minute += everyMinutes) {
    if (minute / 60 == 13) continue;
    const double value = level * (1 + 0.2 * std::sin(minute / 47.0) + 0.08 * std::sin(minute / 9.0));
    points.push_back(
        JsonObject{{"t", day.at(0, minute).toUtc().toIso()}, {"avg", value}, {"min", value - 4}, {"max", value + 5}});
  }
  return JsonObject{
      {"metricKey", key}, {"points", points}, {"baseline", JsonObject{{"mean", level}, {"stdDev", level / 10}}}};
}

Json answerOf(JsonArray series) { return JsonObject{{"series", series}}; }

Json busyDay() {
  JsonArray buckets;
  for (const int hour : {9, 10, 11, 14, 15, 17}) {
    buckets.push_back(JsonObject{{"date", kDay.key()},
                                 {"hourStartUtc", kDay.at(hour).toUtc().toIso()},
                                 {"toolCallCount", 40 + hour * hour % 70},
                                 {"retryStormCount", hour == 10 ? 1 : 0},
                                 {"compactionEventCount", hour % 5 == 0 ? 1 : 0},
                                 {"failureModeCollectionLive", true},
                                 {"byProject", JsonObject{{"a", 25}, {"b", hour > 12 ? 15 : 0}}}});
  }
  return JsonObject{{"windowStart", kDay.key()},
                    {"windowEnd", kDay.plusDays(1).key()},
                    {"granularity", "hour"},
                    {"buckets", buckets}};
}

class DayReadingsSheetTest : public testing::Test {
 protected:
  DayReadingsSheetTest() {
    waitFor(rig->account().session.ensureUserId());
    EXPECT_TRUE(rig->consents().switches.grantCloudSync());
  }

  static void openUntil(UiDriver& ui, const Finder& finder) {
    openDayReadings(ui.contextOf("Page"), kDay);
    EXPECT_TRUE(waitUntil([&] {
      ui.pump();
      return ui.has(finder);
    })) << ui.texts().join('|');
    ui.settle();
  }

  void expectLine(const char* part) {
    UiDriver ui = rig.show(Text{"Page"});
    openUntil(ui, byTextPart(part));
    ui.tap(byLabel("Close"));
    ui.settle();
    EXPECT_TRUE(ui.has("Page"));
  }

  ScreenRig rig;
  FakeBackend& backend = rig.connectBackend();
};

TEST_F(DayReadingsSheetTest, SaysWhyThereIsNothingToShow) {
  backend.answer(kSeriesRoute, answerOf({}));
  expectLine("No readings have reached this Mac.");
  backend.answer(kSeriesRoute, answerOf({seriesOf("heart_rate", kDay.plusDays(-3), 600, 60)}));
  backend.answerOnce(kSeriesRoute, answerOf({}));
  expectLine("No readings for this day.");
  backend.answer(kSeriesRoute, {}, 503);
  expectLine("This Mac could not reach your day just now.");
  rig.saveScreenshots("day-readings-failed", Text{"Page"},
                      {.prepare = [](UiDriver& ui) { openUntil(ui, byTextPart("could not reach")); }});
}

TEST_F(DayReadingsSheetTest, DrawsTheReadingsOverTheWork) {
  backend.answer(kSeriesRoute, answerOf({seriesOf("respiratory_rate", kDay, 150, 15),
                                         seriesOf("hrv_sdnn", kDay, 90, 50), seriesOf("heart_rate", kDay, 5, 70)}));
  backend.answer("GET /v1/tool-telemetry/demand", busyDay());
  rig.saveScreenshots("day-readings", Text{"Page"}, {.prepare = [](UiDriver& ui) {
                        openUntil(ui, byTextPart("The work lane is different"));
                        EXPECT_TRUE(ui.has("4 March"));
                        EXPECT_TRUE(ui.has(byTextPart("HRV and Breathing are recorded a few times a day")));
                      }});
}

TEST_F(DayReadingsSheetTest, ListsEachMeasureOnceADayAndAsksNothingWithoutTheGrant) {
  backend.answer(kSeriesRoute, answerOf({seriesOf("hrv_rmssd", kDay, 600, 40), seriesOf("hrv_sdnn", kDay, 600, 50),
                                         seriesOf("heart_rate", kDay, 600, 70)}));
  const auto load = [&] { return waitFor(loadTimelineReadings(rig.controller(), kDay, kDay.plusDays(1))); };
  EXPECT_EQ(load(), (ReadingsByDay{{kDay, {"Heart rate", "HRV"}}}));
  static_cast<void>(rig->consents().switches.turnOffCloudSync());
  EXPECT_FALSE(load());
  EXPECT_EQ(backend.count(kSeriesRoute), 1);
}

TEST(ReadingsSheetMarks, LeaveOutACheckInRecordedLaterForTheDay) {
  const std::vector<CheckIn> checkIns{checkInAt(kDay.at(9, 30)).build(),
                                      checkInAt(kDay.midnight()).retrospective().build(),
                                      checkInAt(kDay.at(14)).build()};
  EXPECT_THAT(checkInMinutes(checkIns), testing::ElementsAre(570, 840));
}

TEST(ReadingsSheetTitle, NamesTheYearOnlyWhenItIsAnother) {
  EXPECT_EQ(readingsSheetTitle(kDay, kDay), "Today");
  EXPECT_EQ(readingsSheetTitle(kDay, Date(2026, 1, 1)), "4 March 2025");
}

}  // namespace

}  // namespace tavi
