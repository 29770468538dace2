#include "base/channels/calendar.h"

#include "app/account/calendar/calendar_shapes.h"
#include "app/account/calendar/meeting_hours.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Date kDay = Date::fromDayNumber(20152);  // 5 March 2025

struct Calendar : testing::Test {
  Calendar() {
    host.handle("authorizationStatus", [this](const Json&) { return Json(access); });
    host.handle("eventsBetween", [this](const Json& arguments) {
      asked.push_back(arguments);
      return Json(events);
    });
  }

  void add(DateTime start, Duration length, JsonObject more = {}) {
    events.push_back(more.set("startMillis", start.millisecondsSinceEpoch())
                         .set("endMillis", (start + length).millisecondsSinceEpoch()));
  }
  CalendarDayShape dayShape() { return waitFor(meetingWindowShapeFor(reader, kDay.midnight(), kDay.at(12))); }

  FakeClock clock{kDay.at(12)};
  std::pair<Messenger, Messenger> messengers = Messenger::connectedPair();
  MethodChannel host{messengers.first, channels::calendar::kName};
  CalendarEventReader reader{messengers.second, clock};
  QString access = "fullAccess";
  JsonArray events;
  JsonArray asked;
};

TEST_F(Calendar, IsNotReadWithoutAccess) {
  access = "denied";
  EXPECT_EQ(dayShape(), CalendarDayShape());
  EXPECT_EQ(waitFor(readWeekCalendarShape(reader, kDay)).shape, CalendarShape());
  EXPECT_EQ(waitFor(reader.requestAccess()), CalendarAuth::notDetermined);
  EXPECT_TRUE(asked.empty());
}

TEST_F(Calendar, ReadsTheLastDayAsContext) {
  add(kDay.at(9), 90min, {{"availability", "free"}});
  waitFor(reader.calendarAuthorization());
  const ContextItem item = waitFor(reader.read(20))->at(0);
  EXPECT_EQ(item.kind, ContextKind::focusBlock);
  EXPECT_EQ(item.title, "Busy");
  EXPECT_EQ(item.metadata["durationMinutes"], 90);
  EXPECT_EQ(asked[0]["fromMillis"], Json((clock.now() - 24h).millisecondsSinceEpoch()));
}

TEST_F(Calendar, MergesMeetingsThatTouch) {
  add(kDay.at(11), 30min);
  add(kDay.at(10), 1h);
  add(kDay.at(10, 10), 10min);
  add(kDay.at(11, 35), 5min);
  add(kDay.at(8), 1h, {{"availability", "free"}});
  add(kDay.midnight(), 24h, {{"isAllDay", true}});
  add(kDay.at(7), 59s);
  add(kDay.midnight() - 1h, 2h);
  EXPECT_EQ(dayShape(), (CalendarDayShape{{{kDay.at(10), kDay.at(11, 30)}, {kDay.at(11, 35), kDay.at(11, 40)}}, true}));
}

TEST_F(Calendar, SpreadsTheWeekOverTheHoursOfTheDay) {
  add(kDay.plusDays(-6).at(9, 30), 105min, {{"availability", "free"}});
  add(kDay.plusDays(-1).at(23, 30), 1h);
  add(kDay.at(10, 59, 30), 30min);
  add(kDay.plusDays(-7).at(14), 1h);
  add(kDay.midnight(), 24h, {{"isAllDay", true}});
  const WeekCalendarShape week = waitFor(readWeekCalendarShape(reader, kDay));
  EXPECT_EQ(week.weekStart, kDay.plusDays(-6));
  EXPECT_EQ(week.shape, (CalendarShape{{{0, 30}, {9, 30}, {10, 60}, {11, 45}, {23, 30}}, 3, true}));
}

TEST(CalendarHourShape, SplitsWorkByWhetherAMeetingJustEnded) {
  const CalendarDayShape day{{{kDay.at(9), kDay.at(10)}, {kDay.at(12), kDay.at(13, 30)}}, true};
  const std::vector<CompactionHour> hours{
      {kDay.at(9), true, 1}, {kDay.at(10), true, 2}, {kDay.at(13), true, 5}, {kDay.at(11), false, 9}};
  const std::vector<SessionStart> sessions{
      {kDay.at(10), 10}, {kDay.at(10, 15, 59)}, {kDay.at(10, 16), 3}, {kDay.at(9, 50), 8}};
  EXPECT_EQ(buildCalendarHourShape(day, hours, sessions),
            (CalendarHourShape{true, 2, {{2, 1, 10}, {2, 2, 5.5}}, {{2, 2, 3.5}, {1, 1, 1}}}));
  EXPECT_EQ(buildCalendarHourShape({}, hours, sessions), CalendarHourShape());
}

}  // namespace
}  // namespace tavi
