#include "app/design/charts/sparkline.h"
#include "app/design/charts/week_figure_line.h"
#include "app/design/charts/week_strip.h"
#include "app/design/theme.h"
#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"
#include "ui/ui.h"

namespace tavi {
namespace {

struct GlyphCounts {
  int strokes = 0;
  int fills = 0;
  int circles = 0;
  int heads = 0;
};

GlyphCounts countsOf(const FigureGlyph& glyph) {
  GlyphCounts counts;
  for (const FigureGlyphShape& shape : glyph.shapes) {
    if (shape.circle) {
      ++counts.circles;
    } else if (shape.filled) {
      ++counts.fills;
    } else {
      ++counts.strokes;
      if (shape.head) ++counts.heads;
    }
  }
  return counts;
}

// The heights at which a fan's lines end, read off the heads of their arrows.
std::vector<double> branchEnds(const FigureGlyph& glyph) {
  std::vector<double> ends;
  for (const FigureGlyphShape& shape : glyph.shapes) {
    if (shape.head) ends.push_back(shape.head->bounds().center().y());
  }
  return ends;
}

TEST(FigureGlyph, DrawsMarksUpToTheCapAndCountsTheWholeValueBeyondIt) {
  struct Case {
    WeekFigureReading reading;
    int strokes;
    std::optional<QString> label;
    QPointF anchor;
    bool startAnchored;
  };
  const Case cases[] = {
      {HoldingReading{0}, 1, {}, {}, false},   {HoldingReading{7}, 5, "7", {88, 90}, false},
      {DispatchReading{1}, 2, {}, {}, false},  {DispatchReading{12}, 10, "12", {8, 90}, true},
      {TrafficReading{11}, 12, {}, {}, false}, {TrafficReading{12}, 12, "12", {88, 90}, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(weekFigureSentence(test.reading).toStdString());
    const FigureGlyph glyph = figureGlyphFor(test.reading);
    EXPECT_EQ(countsOf(glyph).strokes, test.strokes);
    ASSERT_EQ(glyph.label.has_value(), test.label.has_value());
    if (!glyph.label) continue;
    EXPECT_EQ(glyph.label->text, *test.label);
    EXPECT_EQ(glyph.label->anchor, test.anchor);
    EXPECT_EQ(glyph.label->startAnchored, test.startAnchored);
  }
  EXPECT_THAT(branchEnds(figureGlyphFor(DispatchReading{1})), testing::ElementsAre(48));
  EXPECT_THAT(branchEnds(figureGlyphFor(DispatchReading{2})), testing::ElementsAre(12, 84));
}

TEST(FigureGlyph, StepsTheCourseBySharesOfTheWeeksPrompts) {
  const FigureGlyph wednesday = figureGlyphFor(VectoringReading{{0, 0, 9, 0, 0, 0, 0}});
  EXPECT_EQ(wednesday.shapes.front().path.bounds().top(), 20);  // Every prompt of the week on one day.
  const auto counts = countsOf(wednesday);
  EXPECT_EQ(counts.circles, 1);
  EXPECT_EQ(wednesday.shapes[1].circle->centre, QPointF(8 + 2 * 10.6 + 4, 84));
  EXPECT_EQ(weekFigureSentence(VectoringReading{{0, 0, 9, 0, 0, 0, 0}}),
            "Vectoring, prompts across seven days, 1 day with prompts");

  const FigureGlyph quiet = figureGlyphFor(VectoringReading{});
  EXPECT_EQ(quiet.shapes.front().path.bounds().top(), 84);
  EXPECT_EQ(countsOf(quiet).circles, 0);
  const FigureGlyph even = figureGlyphFor(VectoringReading{{5, 5, 5, 5, 5, 5, 5}});
  EXPECT_GT(even.shapes.front().path.bounds().top(), 70);  // An even week stays low.
}

TEST(FigureGlyph, SaysEachReadingInOneSentence) {
  for (const auto& [reading, sentence] : std::vector<std::pair<WeekFigureReading, QString>>{
           {HoldingReading{0}, "Holding, 0 days above your usual"},
           {HoldingReading{1}, "Holding, 1 day above your usual"},
           {DispatchReading{1}, "Dispatch, 1 session sent subagents"},
           {TrafficReading{3}, "Traffic, 3 sessions in flight at the peak"},
       })
    EXPECT_EQ(weekFigureSentence(reading), sentence);
}

TEST(WeekFigureLine, PaintsTheNightTileInEveryThemeAndOnlyTheGroundWithoutRoom) {
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    UiDriver ui(Row{.gap = 12}({WeekFigureLine{HoldingReading{7}, weekFigureStyle(), 84},
                                WeekFigureLine{DispatchReading{12}, weekFigureStyle(), 64},
                                WeekFigureLine{TrafficReading{12}, weekFigureStyle(), 44},
                                WeekFigureLine{VectoringReading{{3, 0, 9, 1, 0, 0, 2}}, weekFigureStyle(), 84}}) |
                    padding(12) | Themed{buildAppTheme(brightness)},
                {.size = {400, 110}});
    EXPECT_EQ(ui.pixelAt({12 + 42, 12 + 4}), weekFigureStyle().background);
    EXPECT_TRUE(ui.has(byLabel("Holding, 7 days above your usual")));
    ui.saveScreenshot(brightness == Brightness::dark ? "week-figures-dark" : "week-figures-light");
  }
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  Canvas canvas(image, 1);
  paintWeekFigure(canvas, {10, 0}, HoldingReading{3}, weekFigureStyle());
}

TEST(WeekStrip, TakesTwoColumnsBelow620AndDescribesTheMarkedDays) {
  EXPECT_EQ(weekStripColumns(619), 2);
  EXPECT_EQ(weekStripColumns(620), 4);
  const WeekStripTile tile{.row = {.id = "holding",
                                   .name = "Holding",
                                   .marks = {WeekWordMark::above, WeekWordMark::notAbove, WeekWordMark::notCounted},
                                   .hasCompanion = true}};
  EXPECT_EQ(weekStripDayLabel(tile), "Holding: Mon above your usual, Tue at or below, Wed day not counted");

  WeekStrip strip{.tiles = {tile, {.row = {.id = "traffic", .name = "Traffic"}, .value = "12", .caption = "in flight"}},
                  .focus = "holding"};
  strip.tiles[0].value = "38%";
  strip.tiles[0].caption = "of in flight, on 3 of 5 days";
  strip.tiles[0].emphasised = true;
  UiDriver ui(strip | padding(12) | Themed{buildAppTheme(Brightness::dark)}, {.size = {640, 160}});
  EXPECT_TRUE(ui.has(byLabel("Holding: Mon above your usual, Tue at or below, Wed day not counted")));
  EXPECT_FALSE(ui.has(byLabel("Traffic: ")));  // No day row without its companion.
  ui.saveScreenshot("week-strip");
}

TEST(SparklinePainter, KeepsTwoClearAndClampsValues) {
  for (const auto& [value, y] : {std::pair{1.0, 2.0}, {0.0, 20.0}, {1.7, 2.0}, {-0.3, 20.0}, {0.5, 11.0}})
    EXPECT_EQ(sparklineY(value, 22), y);
  QImage image(40, 22, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    Canvas canvas(image, 1);
    SparklinePainter{{0.5}, Color::white}.paint(canvas, {40, 22});
  }
  EXPECT_EQ(image.pixelColor(39, 11).alpha(), 0);  // One value draws nothing, not even the dot.
  {
    Canvas canvas(image, 1);
    SparklinePainter{{0.2, 0.2}, Color::white}.paint(canvas, {40, 22});
  }
  EXPECT_GT(image.pixelColor(38, 16).alpha(), 200);
}

}  // namespace
}  // namespace tavi
