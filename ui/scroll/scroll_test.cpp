#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

const DriverOptions kSmall{.size = {200, 100}};

Widget row(int index, double extent = 20) { return Text{fmt("row {}", index)} | height(extent); }

TEST(ScrollView, MovesByWheelKeysScrollbarAndController) {
  ScrollController scroll;
  UiDriver ui(Column{.children = eachIndex(50, [](int i) { return row(i) | key(QString::number(i)); })} |
                  ScrollView{.controller = &scroll},
              kSmall);
  ui.scrollAt({50, 50}, 30);
  EXPECT_EQ(ui.rectOf("row 2").top(), 10);
  EXPECT_FALSE(ui.contextOf("row 0").isInViewport());
  ui.press(Qt::Key_End);
  EXPECT_EQ(scroll.offset(), 900);
  ui.drag({195, 90}, {195, 56});
  EXPECT_EQ(scroll.offset(), 450);

  scroll.animateTo(50, 400ms, Curve::linear);
  ui.pump(100ms);
  EXPECT_EQ(scroll.offset(), 350);
  ui.settle();
  ui.contextOf("row 0").ensureVisible("30", {.alignment = 0.5});
  EXPECT_EQ(scroll.offset(), 560);

  ui.show(row(0) | ScrollView{.controller = &scroll});
  EXPECT_EQ(scroll.offset(), 0);
  ui.show({});
  EXPECT_FALSE(scroll.isAttached());
}

TEST(ScrollView, PassesOnWhatItCannotScroll) {
  ScrollController outer;
  ScrollController inner;
  UiDriver ui(
      Box{.width = 500, .height = 500} | ScrollView{Axis::horizontal, &inner} | ScrollView{.controller = &outer},
      kSmall);
  ui.scrollAt({50, 50}, 30);
  ui.scrollAt({50, 50}, 1000, Axis::horizontal);
  EXPECT_EQ(outer.offset(), 30);
  EXPECT_EQ(inner.offset(), 300);
}

TEST(LazyList, BuildsOnlyTheRowsInSight) {
  ScrollController scroll;
  int builds = 0;
  const auto builder = [&builds](Context&, int index) {
    ++builds;
    return row(index);
  };
  UiDriver ui(LazyList{.count = 100'000,
                       .builder = builder,
                       .extentOf = [](int i) { return i % 2 ? 30.0 : 20.0; },
                       .gap = 5,
                       .controller = &scroll,
                       .padding = Sides{.top = 72}},
              kSmall);
  scroll.jumpTo(72 + 60 * 25'000);
  ui.pump();
  EXPECT_EQ(ui.rectOf("row 50001"), QRectF(0, 25, 200, 30));
  EXPECT_LT(std::exchange(builds, 0), 15);
  ui.scrollAt({50, 50}, 30);
  EXPECT_EQ(builds, 1);
}

TEST(LazyList, MeasuredRowsDoNotJumpAsOthersAreMeasured) {
  const auto list = [](int count) {
    return LazyList{
        .count = count, .builder = [](Context&, int i) { return row(i, 20 + i % 7 * 15); }, .stickToEnd = true};
  };
  UiDriver ui(list(1000), kSmall);
  EXPECT_EQ(ui.rectOf("row 999").bottom(), 100);
  ui.show(list(1001));
  EXPECT_EQ(ui.rectOf("row 1000").bottom(), 100);

  for (int step = 0; step < 30; ++step) {
    const QString watched = ui.texts().first();
    const double before = ui.rectOf(watched).top();
    ui.scrollAt({50, 50}, -72);
    ASSERT_EQ(ui.rectOf(watched).top(), before + 72) << step;
  }
  const QStringList shown = ui.texts();
  ui.show(list(1002));
  EXPECT_EQ(ui.texts(), shown);
  ui.show(list(0));
  EXPECT_TRUE(ui.texts().isEmpty());
}

}  // namespace
}  // namespace tavi
