#include "app/design/charts/year_painters.h"

#include <QImage>

#include "app/design/charts/hour_cells.h"
#include "app/design/charts/kept_bird_strip.h"
#include "app/design/charts/sleep_charts.h"
#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"
#include "ui/ui.h"

namespace tavi {
namespace {

TEST(DayRuns, SplitBeyondAWeekAndSmoothOverThree) {
  const Date first(2026, 1, 5);
  const std::vector dates{first, first.plusDays(7), first.plusDays(15), first.plusDays(16)};
  EXPECT_EQ(dayRuns(dates), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 4}}));
  EXPECT_TRUE(dayRuns({}).empty());

  EXPECT_EQ(smoothedRun(std::vector{1.0, 3.0}), (std::vector{1.0, 3.0}));
  EXPECT_EQ(smoothedRun(std::vector{1.0, 4.0, 7.0}), (std::vector{2.5, 4.0, 5.5}));
}

constexpr Color kGround(0xFF000000);
constexpr Color kDot(0xFFFF0000);

QImage painted(const std::function<void(Canvas&, QSizeF)>& painter, QSizeF size) {
  QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(kGround.argb());
  Canvas canvas(image, 1);
  painter(canvas, size);
  return image;
}

Color pixel(const QImage& image, QPointF at) { return Color(image.pixel(at.toPoint())); }

// Nine local days across the spring change: each day keeps its own place, a tenth of the width apart, so none is
// drawn twice and the last lies at the right edge.
TEST(YearPainters, PlaceEveryDayOnceAcrossTheSpringChange) {
  const ScopedTimeZone zone("Europe/London");
  const Date first = DateTime::parse("2026-03-25T00:00:00")->localDate();
  std::vector<BusyDayPoint> points;
  std::vector<BusyDayBand> ranges;
  std::set<Date> answered;
  for (int i = 0; i <= 8; ++i) {
    const Date day = first.midnight().plusDays(i).localDate();
    points.push_back({.date = day, .demand = 0.5});
    ranges.push_back({day, 3, 3});
    answered.insert(day);
  }
  const QSizeF size(81, 40);
  const QImage load = painted(DayLoadPainter{points, answered, kGround, kGround, kDot, kGround, 1.5}, size);
  const QImage mood = painted(YearMoodPainter{ranges, answered, kGround, kDot, kGround, 1.5}, size);
  for (int i = 0; i <= 8; ++i) {
    const double x = std::min(10.0 * i, 80.0);
    EXPECT_EQ(pixel(load, {x, 20}), kDot) << i;
    EXPECT_EQ(pixel(mood, {x, 20}), kDot) << i;
    if (i < 8) EXPECT_NE(pixel(load, {x + 5, 20}), kDot) << i;
  }
}

// A picture is drawn once for its days, colours, size and pixel scale, and copied after that: a repaint of the same
// painter draws what the first did, and one at another size or scale, or with another colour, is drawn for it.
TEST(YearPainters, DrawAPictureAgainForEachSizeScaleAndColour) {
  const Date first(2026, 2, 2);
  const std::vector<BusyDayPoint> points{{.date = first, .demand = 0.5}, {.date = first.plusDays(4), .demand = 0.5}};
  const DayLoadPainter painter{points, {first.plusDays(4)}, kGround, kGround, kDot, kGround, 1.5};
  const QImage once = painted(painter, {41, 40});
  EXPECT_EQ(painted(painter, {41, 40}), once);
  EXPECT_EQ(pixel(once, {40, 20}), kDot);

  const QImage wider = painted(painter, {81, 40});
  EXPECT_EQ(pixel(wider, {80, 20}), kDot);
  EXPECT_NE(pixel(wider, {40, 20}), kDot);

  QImage twice(QSize(82, 80), QImage::Format_ARGB32_Premultiplied);
  twice.fill(kGround.argb());
  Canvas canvas(twice, 2);
  painter(canvas, {41, 40});
  EXPECT_EQ(pixel(twice, {80, 40}), kDot);

  DayLoadPainter green = painter;
  green.dotColor = Color(0xFF00FF00);
  EXPECT_EQ(pixel(painted(green, {41, 40}), {40, 20}), green.dotColor);
}

// Pictures make room for one another: one drawn again after others took its place is the picture it was, with nothing
// of theirs left in it.
TEST(YearPainters, DrawAPictureAsItWasAfterOthersTookItsPlace) {
  const Date first(2026, 2, 2);
  std::vector<DayLoadPainter> painters;
  for (int i = 0; i < 4; ++i) {
    const std::vector<BusyDayPoint> points{{.date = first, .demand = 0.2 * i},
                                           {.date = first.plusDays(4), .demand = 0.9}};
    painters.push_back({points, {first.plusDays(4 - i)}, kGround, kDot, kDot, kGround, 1.5});
  }
  const QImage once = painted(painters[0], {41, 40});
  for (const DayLoadPainter& other : std::span(painters).subspan(1)) EXPECT_NE(painted(other, {41, 40}), once);
  EXPECT_EQ(painted(painters[0], {41, 40}), once);
}

TEST(YearPainters, LeaveTheCanvasBlankWithoutASpan) {
  const Date day(2026, 5, 4);
  const std::vector<BusyDayPoint> oneDay{{.date = day, .demand = 0.5}, {.date = day, .demand = 0.7}};
  const QImage image = painted(DayLoadPainter{oneDay, {day}, kDot, kDot, kDot, kDot, 3}, {40, 40});
  const QImage narrow =
      painted(DayLoadPainter{{{.date = day}, {.date = day.plusDays(3)}}, {}, kDot, kDot, kDot, kDot, 3}, {2, 40});
  for (const QImage& blank : {image, narrow})
    EXPECT_EQ(blank.copy(), [&] {
      QImage ground(blank.size(), blank.format());
      ground.fill(kGround.argb());
      return ground;
    }());
}

// A lone day a long way from its neighbours is a bar from its high to its low, 2 wide.
TEST(YearPainters, DrawALoneDayAsABar) {
  const Date first(2026, 2, 2);
  const std::vector<BusyDayBand> ranges{{first, 3, 3}, {first.plusDays(5), 2, 4}, {first.plusDays(20), 1, 5}};
  const QImage image = painted(YearMoodPainter{ranges, {}, kDot, kDot, kGround, 2}, {100, 40});
  EXPECT_EQ(pixel(image, {99, 2}), kDot);
  EXPECT_EQ(pixel(image, {99, 38}), kDot);
  EXPECT_NE(pixel(image, {96, 20}), kDot);
}

// A label above a chart: a rebuild that changes the label alone repaints the label alone.
Widget labelled(const QString& label, CustomPaint chart) {
  return Column{.cross = Cross::stretch}({Text{label}, Gap{8}, std::move(chart) | key("chart")}) | padding(8);
}

// A painter that draws the picture already on screen paints nothing at rest, and again once its data or a colour
// differs; so does each of the chart painters that compares by value.
TEST(YearPainters, ARebuildWithTheSameDaysKeepsThePicture) {
  const Date first(2026, 1, 5);
  std::vector<BusyDayBand> ranges;
  for (int i = 0; i < 365; ++i) ranges.push_back({first.plusDays(i), 2.5, 3.5});
  const YearMoodPainter mood{ranges, {first}, kDot, kDot, kGround, 2};
  const auto chart = [](auto painter) {
    using Painter = decltype(painter);
    return CustomPaint{.height = 40, .painter = painter, .samePicture = samePainter<Painter>};
  };
  UiDriver ui(labelled("One", chart(mood)), {.size = {400, 120}});
  ui.settle();
  const QRect drawn = ui.rectOf(byKey("chart")).toAlignedRect();

  ui.show(labelled("Two", chart(mood)));
  EXPECT_FALSE(ui.lastRepaint().isEmpty());
  EXPECT_FALSE(ui.lastRepaint().intersects(drawn));

  YearMoodPainter moved = mood;
  moved.ranges.back().high = 5;
  YearMoodPainter recoloured = mood;
  recoloured.bandColor = kGround;
  for (const YearMoodPainter& changed : {moved, recoloured}) {
    ui.show(labelled("Two", chart(changed)));
    EXPECT_TRUE(ui.lastRepaint().intersects(drawn));
  }

  const std::vector<BusyDayPoint> points{{.date = first, .demand = 0.2}, {.date = first.plusDays(1), .demand = 0.6}};
  const HourCellsPainter cells{{{FrictionCell::measured, 0.5}}, {kDot, kGround, kDot}};
  const SleepNightsPainter nights{.hours = {7.5, std::nullopt, 6}, .low = 4, .high = 9, .mark = kDot};
  const NightBeforeCountsPainter counts{.counts = {1, std::nullopt}, .mark = kDot};
  const KeptBirdStripPainter mornings{
      .firstStarts = std::make_shared<const std::map<Date, DateTime>>(
          std::map<Date, DateTime>{{first, first.at(8)}, {first.plusDays(1), first.plusDays(1).at(9)}}),
      .start = first,
      .end = first.plusDays(13),
      .today = first.plusDays(1),
      .keptDay = first,
      .marks = {{.date = first, .label = "kept"}}};
  const std::vector<CustomPaint> charts{chart(DayLoadPainter{points, {}, kDot, kDot, kDot, kGround}), chart(cells),
                                        chart(nights), chart(counts), chart(mornings)};
  for (const CustomPaint& each : charts) {
    ui.show(labelled("Three", each));
    ui.show(labelled("Four", each));
    EXPECT_FALSE(ui.lastRepaint().intersects(drawn));
  }
}

}  // namespace
}  // namespace tavi
