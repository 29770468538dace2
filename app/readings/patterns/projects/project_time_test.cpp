#include "app/import/testing/history_builder.h"
#include "app/readings/patterns/projects/structural_move.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

const DayRun kWeek{{2026, 6, 1}, {2026, 6, 7}};

ProjectPeriodFigure figure(const char* name, int minutes, int afterHours = 0) {
  return {.key = name, .label = name, .handsOnMinutes = minutes, .afterHoursPrompts = afterHours, .prompts = 10};
}

TEST(ProjectTime, KeepsFourAndSaysWhatMoved) {
  const auto before = compareProjectTime(
      {figure("a", 200), figure("b", 100), figure("c", 9), figure("e", 5), figure("d", 5), figure("f", 0)}, nullptr, 0,
      kWeek);
  EXPECT_THAT(mapped(before.projects, &ProjectPeriodFigure::key), ElementsAre("a", "b", "c", "d"));
  EXPECT_EQ(before.restCount, 1);
  EXPECT_FALSE(before.shift);

  const std::pair<std::vector<ProjectPeriodFigure>, QString> cases[] = {
      {{figure("a", 259), figure("new", 900)}, "no project moved by more than an hour"},
      {{figure("a", 111, 9), figure("b", 100, 3)}, "a took 89m fewer"},
      {{figure("a", 295), figure("b", 100, 3)}, "a took 1h 35 more, b moved from daytime to evenings"},
  };
  for (const auto& [figures, shift] : cases) {
    EXPECT_EQ(compareProjectTime(figures, &before, 0, kWeek).shift, "Against the window before it: " + shift + '.');
  }
}

TEST(ProjectShiftReport, PrefersElapsedMinutesAndSaysWhyItIsEmpty) {
  const ScratchHome home;
  const WorkContextDirectory directory(home.path());
  const std::vector sessions{sessionOf({.start = "2026-06-01T09:00"_at, .minutes = 60}),
                             sessionOf({.start = "2026-06-01T09:30"_at, .minutes = 60}),
                             sessionOf({.start = "2026-06-20T09:00"_at, .project = {}})};
  const auto report = [&](const ImportedHistory& history, int first, int last) {
    return buildProjectShiftReport(history, directory, {{2026, 6, first}, {2026, 6, last}});
  };
  const auto history = historyOf(sessions);
  const ProjectPeriodComparison elapsed = report(*history, 1, 20);
  EXPECT_EQ(std::tuple(projectTimeScale(elapsed), elapsed.allCoverage, elapsed.unattributedSessions),
            std::tuple(90, true, 1));
  EXPECT_EQ(report(*history, 21, 25).absence, ProjectPeriodAbsence::notCollected);
  EXPECT_EQ(report(*history, 2, 8).absence, ProjectPeriodAbsence::nothingRecorded);
  EXPECT_EQ(report(*history, 20, 26).absence, ProjectPeriodAbsence::timeNotMeasured);

  HistoryExtraction summed = extractionOf("claude_code", sessions);
  summed.projects.clear();
  const ProjectPeriodComparison added = report(ImportedHistory({summed}), 1, 20);
  EXPECT_EQ(std::tuple(projectTimeScale(added), added.allCoverage), std::tuple(120, false));
}

TEST(StructuralMove, NeedsALandingWindowAndASqueezedProject) {
  const CalendarShape calendar{{{13, 30}}, 1, true};
  const auto notice = [&](std::vector<int> leadHours, std::vector<int> otherHours) {
    const StructuralMoveRow rows[] = {{"beacon", 100, otherHours, afterMeetingMinutes(calendar, 100, otherHours)},
                                      {"atlas", 300, leadHours}};
    return buildStructuralMoveNotice(calendar, rows).value_or("none").section(" Tavi", 0, 0);
  };
  EXPECT_EQ(notice({11, 12, 13, 14, 15}, {14, 15}),
            "Most of your hours on atlas landed 11 to 2. beacon only got the time after meetings.");
  EXPECT_EQ(notice({9, 9, 15, 15}, {14}), "none");
  EXPECT_EQ(notice({9, 9, 9}, {14}), "none");
  EXPECT_EQ(notice({9, 9, 9, 15}, {14, 15, 16}), "none");
}

}  // namespace
}  // namespace tavi
