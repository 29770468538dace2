#include "app/readings/patterns/reveal/record_lines.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

using Kind = RevealMilestoneKind;

TEST(ChaptersSentence, CountsTheArrivalsAndNotTheMonths) {
  const Date day(2026, 2, 1);
  const auto markers = [&](std::initializer_list<Kind> kinds) {
    std::vector<RevealMilestone> list;
    for (const Kind kind : kinds) list.push_back({day, "x", kind});
    return list;
  };
  for (const auto& [kinds, sentence] : {
           std::pair{markers({}), "One long chapter."},
           {markers({Kind::monthSeam, Kind::monthSeam}), "One long chapter."},
           {markers({Kind::origin, Kind::monthSeam}), "One arrival, then the record as it stands."},
           {markers({Kind::origin, Kind::storeArrival, Kind::repoArrival, Kind::constellationEra}),
            "4 arrivals shaped this record."},
       })
    EXPECT_EQ(chaptersSentence(kinds), sentence);
}

// A run is named by the calendar months it touches: 30 January to 2 February touches two.
TEST(ProjectRunsSentence, SaysHowTheRunPassedBetweenProjects) {
  const ProjectEra acrossTwo{.firstMonth = Date(2026, 1, 1), .lastMonth = Date(2026, 2, 1)};
  const ProjectEra acrossTheYear{.firstMonth = Date(2025, 11, 1), .lastMonth = Date(2026, 2, 1)};
  EXPECT_EQ(monthsSpanned(acrossTwo), 2);
  EXPECT_EQ(monthsSpanned(acrossTheYear), 4);
  EXPECT_EQ(monthsSpanned({.firstMonth = Date(2026, 3, 1), .lastMonth = Date(2026, 3, 1)}), 1);
  const auto sentence = [](std::vector<ProjectEra> eras) {
    ProjectConstellation projects;
    projects.eras = std::move(eras);
    return projectRunsSentence(projects, 5);
  };
  EXPECT_EQ(sentence({}), "5 projects, none of them holding a run.");
  EXPECT_EQ(sentence({{.firstMonth = Date(2026, 3, 1), .lastMonth = Date(2026, 3, 1)}}),
            "5 projects. One held most of a month.");
  EXPECT_EQ(sentence({acrossTwo}), "5 projects. One held 2 months of it.");
  EXPECT_EQ(sentence({acrossTwo, acrossTwo}), "5 projects, and the run passed between them once.");
  EXPECT_EQ(sentence({acrossTwo, acrossTwo, acrossTwo, acrossTwo}),
            "5 projects, and the run passed between them 3 times.");
}

}  // namespace
}  // namespace tavi
