#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/timeline/model/check_in_mark.h"
#include "app/screens/timeline/model/timeline_layout.h"
#include "app/screens/timeline/model/timeline_texts.h"
#include "app/state/testing/controller_rig.h"
#include "app/studies/initiatives.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

Date march(int day) { return {2025, 3, day}; }

std::vector<int> daysOf(const TimelineData& data) {
  return mapped(data.groups, [](const TimelineDayGroup& group) { return group.day.day(); });
}

TEST(TimelineData, ListsTheDaysThatEachViewShows) {
  ControllerRig rig(march(20).at(12));
  const auto readings = std::make_shared<const ReadingsByDay>(ReadingsByDay{{march(15), {"HRV"}}});
  const TimelineView summary{TimelineViewMode::summary, march(11), readings};
  const TimelineView wellbeing{TimelineViewMode::wellbeing, {}, readings};
  EXPECT_TRUE(gatherTimelineData(rig.controller(), summary).groups.empty());

  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(march(12).at(8)), checkInAt(march(12).at(17))});
  rig.useHistory(historyOf({sessionOf({march(10).at(9)}), sessionOf({march(12).at(9)})}));
  EXPECT_EQ(daysOf(gatherTimelineData(rig.controller(), wellbeing)), (std::vector{15, 12}));

  const TimelineData data = gatherTimelineData(rig.controller(), summary);
  ASSERT_EQ(daysOf(data), (std::vector{12, 11, 10}));
  EXPECT_TRUE(std::holds_alternative<TimelineAgentItem>(data.groups[0].items.at(1)));
  EXPECT_EQ(mapped(data.groups, &TimelineDayGroup::isImportedOnly), (std::vector{false, false, true}));
}

TEST(TimelineData, PutsAMarkerAfterTheNearestLaterDay) {
  ControllerRig rig(march(1).at(12));
  for (const int day : {1, 10, 11, 13}) {
    rig.clock.advance(march(day).at(12) - rig.clock.now());
    ASSERT_TRUE(rig->plans().activatePlan(*rig->plans().commitPlanLine(QString::number(day), "why")));
  }
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(march(10).at(8)), checkInAt(march(12).at(8))});

  const TimelineData data = gatherTimelineData(rig.controller(), {});
  EXPECT_EQ(mapped(data.groups[0].markers, &TimelineMarker::label), std::vector<QString>{"11"});
  EXPECT_EQ(mapped(data.groups[1].markers, &TimelineMarker::label), (std::vector<QString>{"10", "1"}));
  EXPECT_EQ(mapped(data.groups[1].markers, &TimelineMarker::kind),
            (std::vector{MarkerKind::planChanged, MarkerKind::planSet}));
}

// Today's plan line says what was set today, so no marker repeats it under today's rows.
TEST(TimelineData, MarksNoPlanSetTodayUnderTheLineThatAlreadySaysIt) {
  ControllerRig rig(march(10).at(12));
  ASSERT_TRUE(rig->plans().activatePlan(*rig->plans().commitPlanLine("Walk at lunch", "why")));
  rig.clock.advance(march(13).at(9) - rig.clock.now());
  ASSERT_TRUE(rig->plans().activatePlan(*rig->plans().commitPlanLine("Stop at six", "why")));
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(march(10).at(8)), checkInAt(march(13).at(8))});

  const TimelineData data = gatherTimelineData(rig.controller(), {});
  ASSERT_EQ(daysOf(data), (std::vector{13, 10}));
  EXPECT_TRUE(data.groups[0].markers.empty());
  EXPECT_EQ(mapped(data.groups[1].markers, &TimelineMarker::label), std::vector<QString>{"Walk at lunch"});
}

TEST(TimelineData, MarksWhenAnInitiativeTookEffectAndWasWithdrawn) {
  ControllerRig rig(march(1).at(12));
  Initiative initiative{.id = "i1",
                        .title = "Quiet Friday afternoons",
                        .effectiveFromUtc = march(11).at(9).toUtc(),
                        .scoringStartUtc = march(11).at(9).toUtc(),
                        .scoringEndUtc = march(25).at(9).toUtc(),
                        .status = "withdrawn",
                        .withdrawnUtc = march(11).at(15).toUtc()};
  ASSERT_TRUE(InitiativeStore(rig.store.settings()).writeAll({initiative}));
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(march(10).at(8)), checkInAt(march(12).at(8))});

  const TimelineData data = gatherTimelineData(rig.controller(), {});
  EXPECT_EQ(mapped(data.groups[0].markers, &TimelineMarker::kind),
            (std::vector{MarkerKind::initiativeWithdrawn, MarkerKind::initiative}));
  EXPECT_EQ(data.groups[0].markers[1].label, "Quiet Friday afternoons");
}

TEST(TimelineData, ThinsOutGreenRuns) {
  const auto event = [](int minute, const char* kind) { return DemandEvent{march(3).at(9, minute), kind}; };
  const std::vector events{event(0, "verification_pass"), event(10, "verification_pass"), event(20, "commit"),
                           event(44, "verification_pass"), event(45, "verification_pass")};
  const auto minuteOf = [](const DemandEvent& kept) { return kept.at.minute(); };
  EXPECT_EQ(mapped(milestonesForTimeline(events), minuteOf), (std::vector{0, 20, 45}));
}

TEST(TimelineLayout, KnowsWhereEachDayBegins) {
  const TimelineItem checkIn = checkInAt(march(12).at(8)).build();
  const TimelineLayout layout({.groups = {{.day = march(12), .items = {checkIn, checkIn, checkIn}, .readings = {"HRV"}},
                                          {.day = march(11), .markers = {{}}},
                                          {.day = march(9)}}},
                              TimelineViewMode::wellbeing);
  EXPECT_EQ(layout.offsetOf(march(11)), 326 + 36);
  EXPECT_EQ(layout.offsetOf(march(9)), 362 + 64 + 28 + 36);
  EXPECT_EQ(layout.dayAt(361), march(12));
  EXPECT_EQ(layout.dayAt(361.5), march(11));
  EXPECT_EQ(layout.dayAt(1e6), march(9));
}

TEST(TimelineAgentItem, TellsOfTheDaysSessions) {
  const auto history = historyOf({
      sessionOf({.start = march(3).at(9), .minutes = 215, .prompts = 1, .handsOnMinutes = 125}),
      sessionOf({.start = march(4).at(23), .minutes = 120, .project = "api"}),
      sessionOf({.start = march(5).at(9), .project = "web", .store = "codex"}),
  });
  const std::vector<TimelineAgentItem> items = buildAgentItems(*history);
  const ProjectNamer shout = [](const QString& label) { return label.toUpper(); };
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].titleLine(), "1 AI session");
  EXPECT_EQ(items[0].detailLine(shout), "imported · 1 prompt · LEDGER-API");
  EXPECT_EQ(items[0].presence->line(), "2h 05 holding · 1h 30 agent working · added, not elapsed");
  EXPECT_EQ(items[1].detailLine(shout), "imported · 10 prompts");
  EXPECT_EQ(items[1].toolsLabel(), "Claude Code, Codex");
  EXPECT_EQ(items[1].sessionSpans().front().start, march(5).midnight());
}

TEST(ConcurrencyLanes, SharesALaneBetweenSessionsThatOnlyTouch) {
  const auto span = [](int from, int to) { return SessionSpan{march(3).at(from), march(3).at(to)}; };
  EXPECT_EQ(assignConcurrencyLanes(std::vector{span(10, 12), span(9, 11), span(11, 13)}), (std::vector{1, 0, 0}));
}

TEST(CheckInMark, StandsInForAMissingMoodPoint) {
  const CheckInMark mark = CheckInMark::fromCheckIn(
      checkInAt(march(3).at(9, 30)).retrospective().appraised(StressPerception::challenge).held(false));
  EXPECT_EQ(mark.title, "Work block check-in");
  EXPECT_EQ(mark.subtitle(), "recorded later · check-in · Fragmented · read as challenge · broke");
  const Json record = mark.toJson();
  EXPECT_EQ(record.get<QString>("forDate"), "2025-03-03T00:00:00.000");
  EXPECT_EQ(record["metadata"].get<double>("kScore"), 100);
  EXPECT_EQ(record["metadata"].get<bool>("moodDerived"), true);
}

// A check-in is named as the calendar names a day of that one check-in, whether a mood or only a rating was given: the
// map's own words name a place while it is being chosen.
TEST(CheckInMark, NamesACheckInAsTheCalendarNamesItsDay) {
  const std::pair<CheckIn, const char*> cases[] = {
      {checkInAt(march(4).at(9)).rated(2), "check-in · Strained"},
      {checkInAt(march(4).at(9)).rated(3), "check-in · Steady"},
      {checkInAt(march(8).at(9)).rated(4), "check-in · Restored"},              // A Saturday.
      {checkInAt(march(4).at(9)).rated(2).mood(1, 23), "check-in · Strained"},  // "Drained" on the map.
      {checkInAt(march(4).at(9)).rated(5).mood(31, 0), "check-in · Clear"},     // "Looked like flow" there.
  };
  for (const auto& [checkIn, subtitle] : cases) EXPECT_EQ(CheckInMark::fromCheckIn(checkIn).subtitle(), subtitle);
}

TEST(TimelineTexts, NameDaysMeasuresAndEvents) {
  const Date today = march(13);
  const std::pair<QString, const char*> cases[] = {
      {relativeDayLabel(march(12), today), "Yesterday"},
      {relativeDayLabel(march(6), today), "Thursday"},
      {relativeDayLabel(march(5), today), "Wed 5 Mar"},
      {daySeparatorLabel(march(12), march(9), today), "2 quiet days"},
      {daySeparatorLabel(march(12), march(11), today), "Tuesday"},
      {readingsLabel({"Heart rate", "HRV", "Breathing"}), "Heart rate, HRV and breathing from your phone"},
      {milestoneLabel({.kind = "verification_pass", .commandClass = "e2e"}), "Checks passed"},
      {milestoneLabel({.kind = "deploy"}), "Checkpoint"},
      {milestoneSubtitle({.kind = "pr_merged", .toolType = "cursor_mcp"}), "milestone · Cursor"},
      {protectedWindowLines({.meetingCount = 0, .meetingMinutes = 30, .chatSwitchCount = 1}).join("|"),
       "1 switch to chat apps that day"},
      {recordingNoteText(march(12).at(23, 50), today),
       "Recording started 23:50 on Wednesday 12 March. Nothing to draw yet."},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

}  // namespace

}  // namespace tavi
