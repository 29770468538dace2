#include "app/readings/load/narration/record_narration.h"

#include "app/model/testing/check_in_builder.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Date kMonday(2025, 3, 3);
const Date kWednesday = kMonday.plusDays(2);

NarratedWindow fullWeek() {
  using enum TlxSubscale;
  const std::vector<DemandBucket> buckets{
      {.toolCallCount = 41, .failureModeCollectionLive = true, .byProject = {{"a", 40}, {"b", 1}}}};
  return {
      .start = kMonday,
      .end = kMonday.plusDays(6),
      .access = SemanticSignalAccess::granted,
      .checkIns = {checkInAt(kMonday.at(9)).mood(0, 0), checkInAt(kMonday.at(10)).mood(0, 0),
                   checkInAt(kMonday.at(11)).mood(0, 31)},
      .intentions = {{kMonday, "Plan"}, {kWednesday, "Ship"}, {kMonday.plusDays(3), "Rest"}},
      .dayFacts = {buildDayRecordFacts(kMonday, {}, {}, {"a"}, false),
                   buildDayRecordFacts(kWednesday, buckets, {{"push", 2}}, {"b", "c"}, true)},
      .signalCounts = {{WorkTriggerSignal::goalDriftDetected, 2}},
      .audit = TlxAudit{kMonday, TlxAuditVerdict::off},
      .prediction = TlxPrediction{kMonday, {}, 41.5, 67.49},
      .selfReport =
          TlxSelfReport{
              kMonday, {}, {{mentalDemand, 70}, {temporalDemand, 41}, {frustration, 50}, {performanceSelf, 60}}},
      .inferredWeeks = {{kMonday,
                         {{mentalDemand, 62.5}, {temporalDemand, 40}, {frustration, 30}, {performanceSelf, 70}}}},
  };
}

QStringList textsOf(const NarratedWindow& window) {
  QStringList texts;
  for (const RecordNarrationLine& line : composeDeclaredAndRecorded(window).lines)
    texts << line.declared << line.recorded << line.notes;
  return texts;
}

TEST(RecordNarration, TellsTheFirstThreeLines) {
  EXPECT_EQ(composeDeclaredAndRecorded(fullWeek()).lines.at(0).dateLabel, "Wednesday 5 Mar");
  EXPECT_THAT(
      textsOf(fullWeek()),
      testing::ElementsAre(
          "You said: \"Ship\"",
          "The record: 3 projects, 41 tool calls, 0 retry storms, 2 pushes, no commit and 2 drifts from what you said.",
          "You called our guess \"Off\".", "The band frozen that Monday was 42–67, from 1 observed week.",
          "You moved Friction to 50, How the work went to 60 and Mental demand to 70, and 1 more.",
          "Our read of the same week had Friction at 30, How the work went at 70 and Mental demand at 63."));
}

TEST(RecordNarration, NotesWhatTheRecordCouldNotHaveSeen) {
  NarratedWindow window = fullWeek();
  window.access = SemanticSignalAccess::notGranted;
  window.dayFacts.pop_back();
  window.audit->workContextHash = "a";
  window.selfReport->weekStart = kMonday.plusDays(-7);
  EXPECT_THAT(textsOf(window),
              testing::ElementsAre(
                  "You said: \"Plan\"", "The record: 1 project.", "Nothing was watching that day for retry storms.",
                  "Your tools reported no commits or pushes to this Mac.",
                  "Agent-observed drift and churn stay off until you turn them on, so this record holds none.",
                  "Your 3 check-ins landed Strained twice and Flat once.", "The record: 1 day carried sessions.",
                  "Nothing was watching those days for retry storms."));
}

TEST(RecordNarration, SaysWhyItHasNothing) {
  EXPECT_EQ(composeDeclaredAndRecorded({}).absence, DeclaredAndRecordedAbsence::nothingDeclared);
  EXPECT_EQ(composeDeclaredAndRecorded({.checkIns = {{}}}).absence, DeclaredAndRecordedAbsence::nothingRecorded);
  NarratedWindow quiet = fullWeek();
  quiet.careQuiet = true;
  EXPECT_EQ(composeDeclaredAndRecorded(quiet).absence, DeclaredAndRecordedAbsence::heldQuiet);
  EXPECT_TRUE(textsOf(quiet).isEmpty());
}

TEST(WorkLoadType, IsTheFirstThatTheDayShows) {
  const std::vector<SessionIntention> intentions{{kMonday, "Plan"}};
  DemandReading demand{.buckets = {{.date = kMonday.midnight(), .toolCallCount = 3}}};
  EXPECT_EQ(workLoadTypeOn(kMonday, demand, std::vector{WorkSelfReport{kMonday, 2}}, {}), WorkLoadType::lowConfidence);
  EXPECT_EQ(workLoadTypeOn(kMonday, demand, {}, {}), WorkLoadType::ambiguousGoal);
  EXPECT_EQ(workLoadTypeOn(kMonday, demand, {}, intentions), std::nullopt);
  demand.buckets[0].longestUnbrokenBlockMinutes = 24;
  EXPECT_EQ(workLoadTypeOn(kMonday, demand, {}, intentions), WorkLoadType::fragmentation);
  demand.events.assign(2, {kMonday.at(9), "verification_pass"});
  EXPECT_EQ(workLoadTypeOn(kMonday, demand, {}, intentions), WorkLoadType::excessiveChecking);
}

}  // namespace
}  // namespace tavi
