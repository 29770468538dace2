#include "app/model/demand_reading.h"
#include "app/model/project_periods.h"
#include "app/model/work_window.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

Json answer(const char* members) {
  return *Json::parse(fmt(R"({"windowStart": "2025-03-03", "windowEnd": "2025-03-10", {}})", members));
}

TEST(TelemetryInstant, IsUtcWithoutAZone) {
  const ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(parseTelemetryInstant("2025-03-03T00:00:00"), "2025-03-03T00:00Z"_at);
  EXPECT_EQ(parseTelemetryInstant("2025-03-03"), "2025-03-03T00:00Z"_at);
  EXPECT_EQ(parseTelemetryInstant("2025-03-30T02:30:00"), "2025-03-30T02:30Z"_at);
  EXPECT_EQ(parseTelemetryInstant("2025-03-03T02:00:00+0200"), "2025-03-03T00:00Z"_at);
  EXPECT_EQ(parseTelemetryInstant(17), std::nullopt);
}

TEST(WorkWindow, DropsRowsWithoutAnIdentityButFailsOnWrongTypes) {
  const auto window = tryRead<WorkWindow>(answer(R"("days": [3, {"localDate": "soon"}, {"localDate": "2025-03-04",
      "sessions": [{"sessionKey": ""}, {"sessionKey": "a", "firstEventAt": "2025-03-04", "lastEventAt": "2025-03-04",
      "toolInstallationId": 7, "intervals": [{"start": "2025-03-04"}]}]}])"));
  ASSERT_TRUE(window);
  ASSERT_EQ(window->days.size(), 1u);
  ASSERT_EQ(window->days[0].sessions.size(), 1u);
  EXPECT_EQ(window->days[0].sessions[0].toolInstallationId, "7");
  EXPECT_TRUE(window->days[0].sessions[0].intervals.empty());

  EXPECT_EQ(tryRead<WorkWindow>(R"({"days": []})"_json).error().message, "sessions read carries no window");
  EXPECT_FALSE(tryRead<WorkWindow>(answer(R"("provenance": 1)")));
}

TEST(DemandReading, KeepsWhatReadsInTimeOrder) {
  const auto reading = tryRead<DemandReading>(answer(R"(
      "buckets": [{"date": "2025-03-03", "utcOffsetMinutes": 845, "baseline": {},
                   "byProject": {"a": 2.7, "b": 0, "": 4, "c": "3"}}],
      "boundaries": [{"at": "2025-03-05", "kind": "push"}, {"at": "2025-03-03", "kind": "deploy"},
                     {"at": "2025-03-04", "kind": "commit"}],
      "projects": [{"projectHash": "p", "bucketStart": null, "hourStartUtc": "2025-03-03T09:00Z", "provenance": "x"},
                   {"projectHash": "q", "bucketStart": "never", "date": "2025-03-03"}])"));
  ASSERT_TRUE(reading);
  const DemandBucket& bucket = reading->buckets.at(0);
  EXPECT_EQ(bucket.utcOffsetMinutes, std::nullopt);
  EXPECT_TRUE(bucket.baseline.value().isImmature);
  EXPECT_THAT(bucket.byProject.entries(), ElementsAre(std::pair<QString, int>("a", 2)));
  EXPECT_THAT(mapped(reading->events, &DemandEvent::kind), ElementsAre("commit", "push"));
  ASSERT_EQ(reading->projects.size(), 1u);
  EXPECT_EQ(reading->projects[0].start, "2025-03-03T09:00Z"_at);
  EXPECT_EQ(reading->projects[0].provenance.name, "x");

  EXPECT_FALSE(tryRead<DemandReading>(answer(R"("buckets": [{}])")));
  EXPECT_FALSE(tryRead<DemandReading>(answer(R"("buckets": [{"date": "2025-03-03", "retryCount": "2"}])")));
}

TEST(ProjectPeriods, SummaryLeavesUncarriedFiguresAbsent) {
  const auto periods = tryRead<ProjectPeriods>(answer(R"("contexts": [{"periodDelta": [], "notCollected": ["a", 4, "a"],
      "buckets": [{"date": "2025-03-03", "handsOnActiveMinutes": 12.9, "longestUnbrokenBlockMinutes": 40,
                   "activeMinutesSplitBasis": "turns", "notCollected": ["a", "b"]},
                  {"date": "2025-03-04", "handsOnActiveMinutes": 3, "activeMinutesSplitBasis": "gaps"}]}])"));
  ASSERT_TRUE(periods);
  EXPECT_FALSE(periods->contexts.at(0).periodDelta);
  const ProjectPeriodSummary summary = projectPeriodSummary(periods->contexts[0]);
  EXPECT_EQ(summary.handsOnMinutes, 15);
  EXPECT_EQ(summary.supervisingMinutes, std::nullopt);
  EXPECT_EQ(summary.longestUnbrokenBlockMinutes, 40);
  EXPECT_EQ(summary.splitBasis, "mixed");
  EXPECT_EQ(summary.notCollected, QStringList({"a", "b"}));

  EXPECT_FALSE(tryRead<ProjectPeriods>(answer(R"("switchesPerDay": [{"projectSwitchCount": "3"}])")));
}

}  // namespace
}  // namespace tavi
