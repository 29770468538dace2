#include "app/model/chronotype.h"
#include "app/model/recorded_project_day.h"
#include "app/model/week_word.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

TEST(RecordedProjectDays, OnlyEverRiseAndKeepHalfAYear) {
  const Date day(2026, 3, 2);
  const DateTime first = "2026-03-02T18:00"_at;
  const DateTime later = first + 24h;
  const std::vector<RecordedProjectDay> stored{{day, 2, first}, {day.plusDays(1), 2, first}};
  const ProjectDayFigure figures[] = {{day, 1}, {day.plusDays(1), 3}, {day.plusDays(2), 0}, {day.plusDays(3), {}}};
  EXPECT_THAT(recordProjectDays(stored, figures, later),
              ElementsAre(stored[0], RecordedProjectDay{day.plusDays(1), 3, later}));
  EXPECT_EQ(RecordedProjectDay::fromJson(stored[0].toJson()), stored[0]);

  std::vector<ProjectDayFigure> many;
  for (int i = 0; i < 200; ++i) many.push_back({day.plusDays(i), 1});
  EXPECT_EQ(recordProjectDays({}, many, later).front().day, day.plusDays(18));
}

TEST(WeekWordRecord, NeedsAFigureExactlyWhenAWordWasKept) {
  const auto read = [](const JsonObject& members) {
    return WeekWordRecord::fromJson(JsonObject{{"weekStart", "2026-03-04"}, {"at", "2026-03-09T09:00"}}.merge(members));
  };
  EXPECT_FALSE(read({{"answer", "let_go"}, {"figure", "holding"}}));
  EXPECT_FALSE(read({{"answer", "kept_chosen"}}));
  const auto kept =
      read({{"answer", "kept_chosen"}, {"figure", "traffic"}, {"drawnFrom", R"([2, 3.7, -1, "x"])"_json}});
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->weekStart, Date(2026, 3, 2));
  EXPECT_THAT(kept->drawnFrom, ElementsAre(2, 3));
  EXPECT_EQ(WeekWordRecord::fromJson(kept->toJson()), kept);

  std::vector records{*kept};
  EXPECT_EQ(recentWeekWords(records, {2026, 3, 11})[6], kept);
  records.push_back({.weekStart = kept->weekStart, .at = kept->at + 1min});
  EXPECT_FALSE(recentWeekWords(records, {2026, 3, 11})[6]);
}

TEST(ChronotypeLabel, SurvivesARoundTripAndNeedsItsDates) {
  const ChronotypeLabel label{ChronotypeBird::owl,
                              true,
                              ChronotypeAnswer::aboutThen,
                              "2026-02-01"_at,
                              "2026-03-01"_at,
                              "2026-03-02"_at,
                              20,
                              15};
  EXPECT_EQ(ChronotypeLabel::fromJson(label.toJson()), label);
  EXPECT_FALSE(ChronotypeLabel::fromJson(JsonObject(label.toJson().members()).set("keptAt", "never")));
}

}  // namespace
}  // namespace tavi
