#include "platform/linux/icalendar.h"

#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi::platform {
namespace {

QString event(const QString& lines) { return "BEGIN:VEVENT\n" + lines + "\nEND:VEVENT\n"; }

TEST(ExpandOccurrences, FollowsRulesMovesAndExceptionsAcrossAClockChange) {
  const QStringList components{
      event("UID:a\nSUMMARY:Stand-up\nDTSTART;TZID=Europe/Berlin:20250101T090000\n"
            "DTEND;TZID=Europe/Berlin:20250101T093000\nRRULE:FREQ=DAILY\nEXDATE;TZID=Europe/Berlin:20250330T090000\n"
            "ATTENDEE:mailto:a@example.org\nATTENDEE:mailto:b@example.org"),
      event("UID:a\nSUMMARY:Moved\nRECURRENCE-ID;TZID=Europe/Berlin:20250401T090000\nDTSTART:20250401T120000Z\n"
            "DURATION:PT1H\nSTATUS:TENTATIVE"),
      event("UID:b\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20250330\nTRANSP:TRANSPARENT"),
      event("UID:c\nSUMMARY:Called off\nDTSTART:20250331T120000Z\nSTATUS:CANCELLED"),
      "not a calendar",
  };
  const auto found = expandOccurrences(components, "2025-03-29T00:00Z"_at, "2025-04-02T00:00Z"_at);
  EXPECT_THAT(mapped(found,
                     [](const CalendarOccurrence& one) {
                       return fmt("{} {} {}", one.title, one.start.toIso().mid(5, 11), inMinutes(one.end - one.start));
                     }),
              testing::ElementsAre("Stand-up 03-29T08:00 30", "Stand-up 03-31T07:00 30", "Moved 04-01T12:00 60",
                                   "Holiday 03-30T00:00 1440"));
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].attendeeCount, 2);
  EXPECT_EQ(found[2].availability, Availability::tentative);
  EXPECT_TRUE(found[3].isAllDay && found[3].availability == Availability::free);
  EXPECT_EQ(timeZoneIdsIn(components), QStringList{"Europe/Berlin"});
}

}  // namespace
}  // namespace tavi::platform
