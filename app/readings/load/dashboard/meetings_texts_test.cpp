#include "app/readings/load/dashboard/meetings_texts.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

CalendarHourShape shapeOf(int near, int other, double nearMedian, double otherMedian) {
  const HourShapeSplit split{{near, near, nearMedian}, {other, other, otherMedian}};
  return {.calendarAvailable = true, .meetingBlocks = 3, .sessions = split, .hours = split};
}

TEST(MeetingsTexts, SayNothingOfASideWithFewerThanTen) {
  EXPECT_EQ(meetingsCalendarSentence({}), "The calendar was not read for this window.");
  EXPECT_EQ(meetingsCalendarSentence({.calendarAvailable = true}), "No meetings in the diary for this window.");
  EXPECT_EQ(meetingsCalendarSentence({.calendarAvailable = true, .meetingBlocks = 1}),
            "1 committed block in the diary.");
  EXPECT_EQ(meetingsCalendarSentence(shapeOf(12, 9, 30, 40)), "3 committed blocks in the diary.");

  EXPECT_EQ(meetingsSessionsSentence(shapeOf(12, 9, 30, 40)), std::nullopt);
  EXPECT_EQ(meetingsCompactionSentence(shapeOf(12, 9, 1, 2)), std::nullopt);
  EXPECT_EQ(meetingsSessionsSentence(shapeOf(12, 10, 0.6, 41.5)),
            "Sessions that started within 15 minutes of a block ending ran 1 minute of measured activity at the "
            "middle, across 12; the other 10 ran 42 minutes.");
  for (const auto& [median, events] :
       {std::pair{1.0, "1 event"}, {2.5, "2.5 events"}, {3.0, "3 events"}, {0.0, "0 events"}}) {
    EXPECT_EQ(meetingsCompactionSentence(shapeOf(10, 10, median, 2)),
              fmt("Hours in that same wake held {} of compaction at the middle, across 10 watched hours; the other "
                  "10 held 2 events.",
                  events));
  }
  CalendarHourShape unread = shapeOf(20, 20, 3, 4);
  unread.calendarAvailable = false;
  EXPECT_EQ(meetingsSessionsSentence(unread), std::nullopt);
}

}  // namespace
}  // namespace tavi
