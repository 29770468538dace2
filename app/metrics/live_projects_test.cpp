#include "app/metrics/live_projects.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

HourlyProjectBucket live(const char* project, DateTime start, int events = 1, std::optional<int> block = {}) {
  return {project, start, block, TelemetryProvenance::live(), events};
}

TEST(LiveProjects, OneProjectNeedsMoreThanHalfOfTheEvents) {
  const Date day(2025, 3, 5);
  std::vector<HourlyProjectBucket> buckets{{"c", day.at(8), {}, TelemetryProvenance::retrospective(), 9}};
  const auto view = [&] { return LiveWorkView::build(buckets, day, {{"a", "Atlas"}}, day); };
  EXPECT_EQ(view().spread, ProjectAvailability::notCollected);
  EXPECT_EQ(view().otherProvenances, std::vector{TelemetryProvenance::retrospective()});
  buckets = {live("a", day.at(9), 6), live("b", day.at(9), 6), live("b", day.at(24), 6)};
  EXPECT_EQ(view().spread, ProjectAvailability::several);
  ++buckets[0].events;
  EXPECT_EQ(view().top, (LiveProjectRef{"a", "Atlas"}));
}

TEST(LiveProjects, RecurOverTwentyEightCalendarDays) {
  const ScopedTimeZone zone("Europe/Berlin");
  const std::vector buckets{live("old", "2025-03-03T12:00"_at), live("b", "2025-03-04T09:00"_at),
                            live("a", "2025-03-05T09:00"_at), live("c", "2025-03-05T09:00"_at, 1, 40),
                            live("c", "2025-03-06T09:00"_at, 1, 20)};
  EXPECT_EQ(recurringLiveProjects(buckets, {}, "2025-04-01T00:30"_at),
            (std::vector<RecurringLiveProject>{{{"c"}, 2, 40}, {{"a"}, 1}, {{"b"}, 1}}));
}

TEST(LiveProjects, SwitchWithinAnHourAndBetweenHoursThatShareNone) {
  const Date day(2025, 3, 5);
  const std::vector buckets{live("a", day.at(9)), live("a", day.at(10)), live("b", day.at(10)), live("c", day.at(14))};
  EXPECT_EQ(liveProjectSwitches(buckets, day), 2);
  EXPECT_EQ(liveProjectSwitches(buckets, day.plusDays(1)), std::nullopt);
}

}  // namespace
}  // namespace tavi
