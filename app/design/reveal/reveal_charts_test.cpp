#include <QImage>

#include "app/design/charts/bird_constellation.h"
#include "app/design/reveal/day_strip.h"
#include "app/design/reveal/heaviest_quietest_chart.h"
#include "app/design/reveal/reveal_tables.h"
#include "app/design/reveal/sky_chart.h"
#include "app/design/widgets/share_caption.h"
#include "base/testing/scratch.h"
#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr Color kGround{0xFF020210};

QImage painted(QSizeF size, const Painter& painter) {
  return paintImage(size, 1, [&](Canvas& canvas) { painter(canvas, size); });
}

// A sky of one project's two stars, named `name`, and one unnamed project.
std::shared_ptr<const SkyLayout> skyNamed(const QString& name) {
  auto sky = std::make_shared<SkyLayout>();
  sky->stars = {{.x = 0.3, .hour = 10, .projectKey = "a"},
                {.x = 0.32, .hour = 11, .projectKey = "a"},
                {.x = 0.8, .hour = 15, .projectKey = "b"}};
  sky->constellations = {
      {.label = name, .x = 0.31, .hour = 10.5, .projectKey = "a", .members = {0, 1}},
      {.label = "UNNAMED", .x = 0.8, .hour = 15, .projectKey = "b", .unnamed = true, .members = {2}}};
  return sky;
}

TEST(SkyChart, WithholdsEveryNameOnACardThatLeaves) {
  const QSizeF card(1200, 750);
  const auto picture = [&](const QString& name, SkyNames names) {
    return painted(card, SkyPainter{skyNamed(name), 1, names});
  };
  EXPECT_EQ(picture("ledger", SkyNames::withheld), picture("a-much-longer-project-name", SkyNames::withheld));
  EXPECT_NE(picture("ledger", SkyNames::blurred), picture("a-much-longer-project-name", SkyNames::blurred));
  EXPECT_NE(picture("ledger", SkyNames::withheld), picture("ledger", SkyNames::shown));
  // The unnamed project keeps its sharp accent label beside its stars either way.
  const QImage withheld = picture("ledger", SkyNames::withheld);
  const QPointF unnamed = SkyPainter{skyNamed("ledger")}.starOffset(0.8, 15, "b", card);
  bool accent = false;
  for (int dx = -30; dx <= 30; ++dx) {
    for (int dy = -20; dy <= 20; ++dy)
      accent |= Color(withheld.pixel((unnamed + QPointF(dx, dy)).toPoint())).blue() > 200;
  }
  EXPECT_TRUE(accent);
}

TEST(SkyChart, DrawsOnlyItsAxisWhenEmptyAndRaisesTheStars) {
  const QSizeF size(600, 300);
  const QImage empty = painted(size, SkyPainter{std::make_shared<SkyLayout>()});
  for (int x = 60; x < 570; x += 3) {
    for (int y = 26; y < 300 - 62; y += 3) {
      if (std::abs(y - (24 + 215 * 14 / 18.0)) < 2) continue;  // The dashed 7 pm line.
      ASSERT_EQ(Color(empty.pixel(x, y)), kGround) << x << "," << y;
    }
  }
  const SkyPainter risen{skyNamed("ledger"), 1}, sunk{skyNamed("ledger"), 0};
  EXPECT_DOUBLE_EQ(sunk.starOffset(0.3, 10, "a", size).y(), 24 + 215);
  EXPECT_DOUBLE_EQ(risen.starOffset(0.3, 5, "a", size).y(), 24);
  EXPECT_DOUBLE_EQ(risen.starOffset(0.3, 23, "a", size).y(), 24 + 215);
  const SkyPainter swaying{skyNamed("ledger"), 1, SkyNames::shown, 0.1};
  EXPECT_NE(swaying.starOffset(0.3, 10, std::nullopt, size), risen.starOffset(0.3, 10, std::nullopt, size));
}

// Seven projects about one spot, the largest first in size but not in the list: the labels that have room cover no
// other label and no stars' centre, and the smallest go. Spread out, every project keeps its label.
TEST(SkyChart, PlacesLabelsClearOfEachOtherAndOfTheStarsCentres) {
  const QSizeF size(600, 300);
  for (const double spread : {0.004, 0.12}) {
    auto sky = std::make_shared<SkyLayout>();
    for (int i = 0; i < kSkyProjectLimit; ++i) {
      sky->constellations.push_back({.label = fmt("project-{}", i),
                                     .x = 0.3 + spread * i,
                                     .hour = 12 + spread * 10 * (i % 3),
                                     .projectKey = fmt("p{}", i),
                                     .members = std::vector<int>((i + 3) % kSkyProjectLimit + 1)});
    }
    const SkyPainter painter{sky};
    const std::vector<SkyLabelPlace> labels = painter.labelPlaces(size);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().constellation->label, "project-3");
    EXPECT_EQ(labels.size() == sky->constellations.size(), spread > 0.1) << spread;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (std::size_t j = i + 1; j < labels.size(); ++j) EXPECT_FALSE(labels[i].box.intersects(labels[j].box));
      for (const SkyConstellation& other : sky->constellations)
        EXPECT_FALSE(labels[i].box.contains(painter.starOffset(other.x, other.hour, other.projectKey, size)));
    }
  }
}

TEST(DayStrip, CountsCalendarDaysAcrossAClockChange) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const QSizeF size(600, 140);
  // 29 March 2026 is 23 hours long: the whole span is 21 calendar days, one short of 21 × 24 hours.
  const auto counts =
      std::make_shared<std::map<Date, int>>(std::map<Date, int>{{{2026, 3, 20}, 2}, {{2026, 4, 10}, 4}});
  const QImage strip = painted(size, DaySessionsStripPainter{counts, nullptr, {}, {2026, 3, 20}, {2026, 4, 10}});
  EXPECT_EQ(Color(strip.pixel(600 - 24, 140 - 24 - 50)).red(), kGround.red() + int((0xEC - 2) * 0.62 + 0.5))
      << "the last day's bar stands at the right margin";
  EXPECT_GT(Color(strip.pixel(24, 140 - 24 - 30)).red(), 100);
}

TEST(DayStrip, MarksTheHighlightedDayAndTheArrivals) {
  const QSizeF size(600, 140);
  const auto counts = std::make_shared<std::map<Date, int>>(std::map<Date, int>{{{2026, 6, 5}, 3}});
  const auto strip = [&](std::optional<Date> highlight, double reveal = 1) {
    return painted(size, DaySessionsStripPainter{
                             counts, nullptr, {Date(2026, 6, 9)}, {2026, 6, 1}, {2026, 6, 11}, reveal, highlight});
  };
  const double dayFour = 24 + 4 / 10.0 * 552;
  EXPECT_EQ(Color(strip(Date(2026, 6, 5)).pixel(int(dayFour), 140 - 24 + 14)), Color(0xFF4C7DFF));
  EXPECT_EQ(Color(strip(Date(2026, 7, 5)).pixel(int(dayFour), 140 - 24 + 14)), kGround);
  const int arrival = int(24 + 8 / 10.0 * 552);
  EXPECT_NE(Color(strip(std::nullopt).pixel(arrival, 40)), kGround);
  EXPECT_EQ(Color(strip(std::nullopt, 0.5).pixel(arrival, 40)), kGround) << "not before the strip is lit that far";
}

TEST(HeaviestQuietest, PaintsNothingWithoutDaysAndPlacesDemandBetweenItsLines) {
  const QSizeF size(1000, 300);
  const QImage blank = painted(size, HeaviestQuietestPainter{std::make_shared<DaysPlacedFigure>()});
  bool drawn = false;
  for (int y = 0; y < blank.height(); y += 2)
    for (int x = 0; x < blank.width(); x += 2) drawn |= qAlpha(blank.pixel(x, y)) != 0;
  EXPECT_FALSE(drawn);
  auto figure = std::make_shared<DaysPlacedFigure>();
  figure->cells = {{.day = {2026, 3, 2}, .score = 1.0, .late = true, .lateShare = 0.9},
                   {.day = {2026, 3, 3}},
                   {.day = {2026, 3, 4}, .score = 0.0, .beatLabel = "fewest prompts"}};
  const QImage chart = painted(size, HeaviestQuietestPainter{figure});
  const Color top = Color(chart.pixel(96, 62));
  EXPECT_GT(top.red(), top.blue() + 150) << "the heaviest day's amber dot on the top line";
  EXPECT_EQ(chartDateLabel({2026, 3, 3}), "3 MAR");
}

// The first label runs right from its day, so a centred one a stride on may come too close to it and is left out;
// with room it stays, as 90 days a stride of 7 apart leave it.
TEST(HeaviestQuietest, LeavesOutADateThatWouldRunIntoTheOneBefore) {
  const auto forty = [](int) { return 40.0; };
  const std::vector<ChartDateMark> year = chartDateMarks(365, 868 / 364.0, 28, 62, 8, forty);
  ASSERT_GE(year.size(), 3U);
  EXPECT_EQ(year[0], (ChartDateMark{0, Alignment::left}));
  EXPECT_EQ(year[1], (ChartDateMark{56, Alignment::center}));
  EXPECT_EQ(year.back(), (ChartDateMark{364, Alignment::center}));  // 13 strides on.
  const std::vector<ChartDateMark> quarter = chartDateMarks(90, 868 / 89.0, 7, 62, 8, forty);
  EXPECT_EQ(quarter[1], (ChartDateMark{7, Alignment::center}));
  EXPECT_EQ(quarter.size(), 13U);  // Days 0 to 84, and no last day only five days on.
}

TEST(StoreReceipts, CountInGroupsWithTheWordThatAgrees) {
  const std::vector<RevealReceipt> receipts{
      {.store = "claude_code",
       .label = "Claude Code",
       .sessionCount = 1234567,
       .editDayCount = 12,
       .firstDay = Date(2025, 3, 3)},
      {.store = "codex", .label = "Codex", .sessionCount = 1},
      {.store = "cursor", .label = "Cursor", .sessionCount = 0, .editDayCount = 1},
  };
  UiDriver ui(StoreReceiptsTable{receipts, storeSwatchColours(3), "What each store held"}, {.size = {900, 300}});
  EXPECT_THAT(ui.texts(),
              testing::ElementsAre("Claude Code", "and 12 days of edits", "1,234,567 sessions", "since Mar 2025",
                                   "Codex", "1 session", "Cursor", "and 1 day of edits", "0 sessions"));
  EXPECT_EQ(storeSwatchColours(9).size(), 5u);
}

TEST(WeeksClimb, WritesItsFiguresAndLightsOnlyTheFirstHeaviestWeek) {
  auto figure = std::make_shared<ClimbFigure>();
  figure->columns = {ClimbColumn::demand, ClimbColumn::lateNights, ClimbColumn::activeHours, ClimbColumn::interleave};
  figure->weeks = {
      {.label = "Week of 2 Mar", .demandShare = 1, .lateNights = 0, .activeHoursPerDay = 7.26, .interleave = 0.456},
      {.label = "Week of 9 Mar", .demandShare = 1, .lateNights = 1}};
  figure->partialWeek = ClimbWeek{.label = "This week"};
  figure->partialNote = "Two days so far.";
  UiDriver ui(WeeksClimbTable{figure}, {.size = {900, 300}});
  EXPECT_THAT(ui.texts(),
              testing::ElementsAre("How much", "Late nights", "Hours a day", "Interleave", "Week of 2 Mar", "0", "7.3",
                                   "0.46", "Week of 9 Mar", "1", "·", "·", "This week", "Two days so far."));
}

TEST(BirdConstellation, LabelsTheHoursThatFit) {
  const auto labelled = [](QSizeF size) {
    QStringList labels;
    for (const HourTick& tick : constellationHourTicks(size))
      if (tick.labelBox) labels << tick.label;
    return labels;
  };
  EXPECT_EQ(labelled({64, 74}), (QStringList{"05", "12", "23"}));
  EXPECT_EQ(labelled({240, 276}), (QStringList{"05", "07", "12", "19", "23"}));
  EXPECT_EQ(labelled({64, 30}), (QStringList{"05", "23"}));
  // The owl's last three stars fall after 19:00: amber.
  const QImage owl = painted({240, 276}, [](Canvas& canvas, QSizeF size) {
    paintBirdConstellation(canvas, size, constellationOf(ChronotypeBird::owl));
  });
  const auto at = [&](QPointF star) {
    const double hour = (0.34 + star.y() / 100 * 0.66) * 18 + 5;
    return Color(owl.pixel(QPointF(22 + star.x() / 100 * 210, hourToY(hour, {240, 276})).toPoint()));
  };
  EXPECT_GT(at({50, 96}).red(), at({50, 96}).blue() + 100);
  EXPECT_LT(std::abs(at({50, 62}).red() - at({50, 62}).blue()), 30);
}

TEST(ShareCaption, SpacesItsLinesByWhatItHolds) {
  UiDriver alone(ShareCaption{.title = "A week of work.", .footnote = "KORVIA TAVI"}, {.size = {900, 500}});
  EXPECT_DOUBLE_EQ(alone.rectOf("KORVIA TAVI").top() - alone.rectOf("A week of work.").bottom(), 18);
  UiDriver full(
      ShareCaption{
          .title = "A week of work.", .subtitle = "Seven days.", .figureLine = "7 SESSIONS", .footnote = "KORVIA TAVI"},
      {.size = {900, 500}});
  EXPECT_DOUBLE_EQ(full.rectOf("KORVIA TAVI").top() - full.rectOf("7 SESSIONS").bottom(), 4);
  const double tall = alone.rectOf("A week of work.").height();
  UiDriver compact(ShareCaption{.title = "A week of work.", .compact = true}, {.size = {900, 500}});
  EXPECT_LT(compact.rectOf("A week of work.").height(), tall);
}

}  // namespace
}  // namespace tavi
