#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

Widget block(double width, double height, const QString& name = {}) {
  const Widget box = Box{.width = width, .height = height, .color = Color::black};
  return name.isEmpty() ? box : box | key(name);
}

struct Nothing {
  Widget build(Context&) const { return {}; }
};

TEST(Layout, PlacesTheMarkedBox) {
  const Widget mark = block(20, 10, "mark");
  const Widget swatch = Box{} | key("mark");
  struct Case {
    const char* name;
    Widget widget;
    QRectF expected;
  };
  const Case cases[] = {
      {"row with gaps", Row{.gap = 5, .children = {block(10, 30), Gap{7}, mark}}, {27, 10, 20, 10}},
      {"nothing takes no gap",
       Row{.gap = 5, .children = {{}, Nothing{} | padding(9), Widgets{}, mark}},
       {0, 0, 20, 10}},
      {"shares", Row{.children = {block(50, 10), spacer(), mark | expanded(2)}}, {100, 0, 100, 10}},
      {"loose share", Row{.children = {mark | flexible(), block(50, 10)}}, {0, 0, 20, 10}},
      {"space between", Row{.justify = Justify::spaceBetween, .children = {block(10, 10), mark}}, {180, 0, 20, 10}},
      {"column at the end",
       Column{.justify = Justify::end, .cross = Cross::end, .children = {block(50, 5), mark}},
       {30, 90, 20, 10}},
      {"stretch without a bound",
       Column{.children = {Row{.cross = Cross::stretch, .children = {block(5, 44), mark}}}},
       {5, 0, 20, 44}},
      {"expanded without a bound", Column{.children = {mark | expanded()}} | ScrollView{}, {0, 0, 20, 10}},
      {"intrinsic height",
       Row{.children = {block(5, 44), Column{.children = {spacer(), mark}}}} | intrinsicHeight(),
       {5, 34, 20, 10}},
      {"children in a call", Row{.gap = 5, .justify = Justify::end}({block(10, 30), mark}), {180, 10, 20, 10}},
      {"a call replaces the children",
       Column{.gap = 3, .children = {block(5, 50)}}({block(5, 5), mark}),
       {0, 8, 20, 10}},
      {"wrap in a call", Wrap{.gap = 10, .runGap = 4}({block(90, 10), block(90, 20), mark}), {0, 24, 20, 10}},
      {"wrap", Wrap{.gap = 10, .runGap = 4, .children = {block(90, 10), block(90, 20), mark}}, {0, 24, 20, 10}},
      {"padding and centring", mark | centered() | padding({.left = 100}), {140, 45, 20, 10}},
      {"limits yield to the parent", swatch | sized(500, 30), {0, 0, 200, 30}},
      {"aspect ratio", swatch | AspectRatio{1}, {0, 0, 100, 100}},
      {"fraction", swatch | FractionallySized{0.25, 0.5}, {0, 0, 50, 50}},
      {"fitted", block(400, 40, "mark") | Fitted{}, {0, 0, 200, 20}},
      {"quarter turn", mark | QuarterTurned{3}, {0, 0, 10, 20}},
      {"positioned", Stack{.children = {mark | Positioned{.right = 5, .bottom = 5}}}, {175, 85, 20, 10}},
      {"placed by its size",
       mark | PlacedBy{[](QSizeF room, QSizeF child) { return QPointF(room.width() - child.width() - 1, 3); }},
       {179, 3, 20, 10}},
      {"centred at", Stack{.children = {mark | centeredAt({50, 50})}}, {40, 45, 20, 10}},
      {"table", Table{.columnGap = 4, .rowGap = 2, .rows = {{block(30, 8)}, {block(10, 8), mark}}}, {34, 10, 20, 10}},
  };
  for (const auto& [name, widget, expected] : cases) {
    const UiDriver ui(widget | aligned(Alignment::topLeft), {.size = {200, 100}});
    EXPECT_EQ(ui.rectOf(byKey("mark")), expected) << name;
  }
}

TEST(Layout, AlignsBaselines) {
  const TextStyle small{.size = 10};
  const TextStyle large{.size = 30};
  const UiDriver ui(Row{.cross = Cross::baseline, .children = {Text{"a", small} | padding(3), Text{"b", large}}});
  EXPECT_DOUBLE_EQ(ui.rectOf("a").top() + TextPainter("a", small).baseline(),
                   ui.rectOf("b").top() + TextPainter("b", large).baseline());
}

TEST(Layout, OverflowIsClippedAndReported) {
  const UiDriver ui(Row{.children = {block(80, 10)}} | width(50) | aligned(Alignment::topLeft),
                    {.allowOverflow = true});
  EXPECT_THAT(ui.overflows(), testing::ElementsAre("A row overflows by 30 px; it holds: "));
  EXPECT_EQ(ui.pixelAt({49, 5}), Color::black);
  EXPECT_EQ(ui.pixelAt({50, 5}), Color::transparent);
}

}  // namespace
}  // namespace tavi
