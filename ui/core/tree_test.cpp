#include "ui/core/tree.h"

#include "base/first_frame.h"
#include "base/testing/testing.h"
#include "ui/paint/surface_painter.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

using testing::ElementsAre;

// Counts taps, and notes what happens to it.
struct Counter {
  QString name;
  QStringList* log = nullptr;
  static StatePtr createState();
};

class CounterState final : public State<Counter> {
  void init() override { note("init"); }
  void didUpdate(const Counter&) override { note("update"); }
  void dispose() override { note("dispose"); }

  Widget build(Context&) override {
    note("build");
    return Text{fmt("{} {}", widget().name, taps_)} | onTap([this] { set(taps_, taps_ + 1); });
  }

  void note(const char* event) const {
    if (widget().log) *widget().log << fmt("{} {}", event, widget().name);
  }

  int taps_ = 0;
};

StatePtr Counter::createState() { return std::make_unique<CounterState>(); }

TEST(Tree, BuildsOnlyWhatIsDirty) {
  QStringList log;
  UiDriver ui(Column{}({Counter{"a", &log}, Counter{"b", &log}}));
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("init a", "build a", "init b", "build b"));
  ui.tap("b 0");
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("build b"));
  ui.show(Column{}({Counter{"a", &log}}));
  EXPECT_THAT(log, ElementsAre("dispose b", "update a", "build a"));
  EXPECT_TRUE(ui.isIdle());
  EXPECT_EQ(ui.clock().pendingTimers(), 0);
}

TEST(Tree, StateFollowsKeysAndOutlastsSiblingsThatComeAndGo) {
  const auto page = [](bool banner, const QStringList& names) {
    return Column{}({
        when(banner, Counter{"banner"}),
        each(names, [](const QString& name) { return Counter{name} | key(name); }),
        Counter{"last"},
    });
  };
  UiDriver ui(page(false, {"a", "b"}));
  ui.tap("a 0");
  ui.tap("last 0");
  ui.show(page(true, {"c", "b", "a"}));
  EXPECT_THAT(ui.texts(), ElementsAre("banner 0", "c 0", "b 0", "a 1", "last 1"));

  ui.show(Counter{"x"} | key("one"));
  ui.tap("x 0");
  ui.show(Counter{"x"} | key("two"));
  EXPECT_TRUE(ui.has("x 0"));
}

TEST(Tree, AProvidedValueReachesUnchangedDescendants) {
  const auto shown = [](Context& context) { return Text{*context.find<QString>()}; };
  const Widget lazy = LayoutBuilder{[=](Context&, const Constraints&) { return Builder{shown}; }};
  const Widget page = Column{}({Builder{shown}, lazy, Builder{shown} | provide(QString("inner"))});
  UiDriver ui(page | provide(QString("light")));
  ui.show(page | provide(QString("dark")));
  EXPECT_THAT(ui.texts(), ElementsAre("dark", "dark", "inner"));
}

TEST(Tree, AHandlerMayRemoveItsOwnWidget) {
  ValueNotifier shown(true);
  UiDriver ui(Watch{shown, [&] { return when(shown.value(), TextButton{"Remove", {}, [&] { shown.set(false); }}); }});
  ui.hover("Remove");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Space);
  EXPECT_FALSE(ui.has("Remove"));
  ui.press(Qt::Key_Space);
  EXPECT_TRUE(ui.isIdle());
}

TEST(Tree, ATaskBuilderShowsOnlyItsLatestLoad) {
  FakeClock clock;
  const auto page = [&clock](QString id, Duration wait) {
    const auto load = [&clock, id, wait]() -> Task<QString> {
      co_await delay(clock, wait);
      co_return id;
    };
    return TaskBuilder<QString>{id, load, [](Context&, const QString* value) { return Text{value ? *value : "…"}; }};
  };
  UiDriver ui(page("slow", 2s), {.clock = &clock});
  ui.show(page("quick", 1s));
  EXPECT_THAT(ui.texts(), ElementsAre("…"));
  ui.pump(3s);
  EXPECT_THAT(ui.texts(), ElementsAre("quick"));
}

TEST(Tree, APulsingSquareRepaintsOnlyItself) {
  const auto pulse = [](double t) { return Box{.width = 13, .height = 13, .color = Color::black} | opacity(t); };
  UiDriver ui(Row{.gap = 8}({Text{"Live"} | width(40), Looping{.builder = pulse}, Text{"Reading"}}) | height(33) |
              aligned(Alignment::topLeft) | background(Color::white));
  ui.pump(100ms);
  EXPECT_EQ(ui.lastRepaint(), QRegion(48, 10, 13, 13));
}

// A fade that moves on its own repaints its square alone, and builds nothing: a frame of it costs one small rect.
TEST(Tree, AFadeThatFollowsANotifierRepaintsWithoutABuild) {
  ValueNotifier<double> level(1.0);
  const Widget square = Box{.width = 13, .height = 13, .color = Color::black} |
                        Opacity{.fade = [&] { return level.value(); }, .repaint = &level};
  UiDriver ui(Row{.gap = 8}({Text{"Live"} | width(40), square, Text{"Reading"}}) | height(33) |
              aligned(Alignment::topLeft) | background(Color::white));
  const std::uint64_t built = ui.builds();
  EXPECT_EQ(ui.pixelAt({54, 16}), Color::black);
  level.set(0.5);
  ui.pump();
  EXPECT_EQ(ui.builds(), built);
  EXPECT_EQ(ui.lastRepaint(), QRegion(48, 10, 13, 13));
  EXPECT_NE(ui.pixelAt({54, 16}), Color::black);
  EXPECT_NE(ui.pixelAt({54, 16}), Color::white);
}

// A still picture is drawn straight at first, and kept as pixels once it is painted again unchanged.
TEST(Tree, ARasterCacheKeepsPixelsFromItsSecondPaintOn) {
  int paints = 0;
  const Widget backdrop = CustomPaint{.painter =
                                          [&paints](Canvas& canvas, QSizeF size) {
                                            ++paints;
                                            canvas.drawRect({{}, size}, {.color = Color::rgb(0x336699)});
                                          }} |
                          RasterCache{};
  const auto page = [&](int step) {
    return Stack{.expand = true, .children = {backdrop, Text{QString::number(step)}}};
  };
  const DriverOptions options{.size = {120, 80}};
  UiDriver ui(page(0), options);
  EXPECT_EQ(paints, 1);
  ui.show(page(1));
  EXPECT_EQ(paints, 2);
  ui.show(page(2));
  ui.show(page(3));
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(ui.image() == UiDriver(page(3), options).image());
}

// While a window waits for its first frame, its backdrop is painted as the frame is built, where that gives the
// picture painted in place.
TEST(Tree, ABackdropPaintedAheadIsThePicturePaintedInPlace) {
  const Gradient glow{.from = {-0.7, -0.9}, .radius = 1.5, .colors = {Color::rgb(0xDDE4F4), Color::rgb(0xF7F6F2)}};
  const Widget backdrop = Box{.gradient = glow} | RasterCache{};
  struct Case {
    const char* name;
    Widget page;
    bool taken;
  };
  const Case cases[] = {
      {"a backdrop", Stack{.expand = true, .children = {backdrop, Text{"Page"}}}, true},
      {"a smaller one", Stack{.expand = true, .children = {Box{.gradient = glow} | padding(10), Text{"Page"}}}, false},
      {"one over a box",
       Stack{.expand = true, .children = {Box{.width = 30, .color = Color::rgb(0xFF0000)}, backdrop, Text{"Page"}}},
       false},
  };
  for (const DriverOptions& options :
       {DriverOptions{.size = {1200, 760}}, DriverOptions{.size = {240, 150}, .pixelRatio = 2},
        DriverOptions{.size = {100, 66}, .pixelRatio = 1.5}}) {
    for (const auto& [name, page, taken] : cases) {
      const QImage inPlace = UiDriver(page, options).image();
      FakeClock clock{systemClock().now()};
      holdUntilFirstFrame(clock, 1s);
      const UiDriver ui(page, options);
      clock.advance(1s);
      EXPECT_EQ(SurfacePainter::of(ui.tree()).takenAhead(), taken ? 1 : 0) << name << " at " << options.pixelRatio;
      EXPECT_TRUE(ui.image() == inPlace) << name << " at " << options.pixelRatio;
    }
  }
}

// A frame is cleared first, unless what it paints at the bottom covers it with opaque colour.
TEST(Tree, NothingOfAnEarlierFrameShowsThroughWhatDoesNotCoverTheWindow) {
  const Color ink = Color::rgb(0x336699);
  const Gradient glow{.radius = 1.5, .colors = {ink, Color::rgb(0x112233)}};
  const std::vector<std::pair<const char*, Widget>> pages = {
      {"an opaque backdrop", Stack{.expand = true, .children = {Box{.gradient = glow} | RasterCache{}, Text{"Page"}}}},
      {"a rounded box", Box{.color = ink, .radius = 12}},
      {"a see-through box", Box{.color = ink.withAlpha(0.5)}},
      {"a see-through gradient", Box{.gradient = Gradient{.colors = {ink, ink.withAlpha(0.5)}}}},
      {"an opaque box faded", Box{.color = ink} | opacity(0.5)},
      {"a smaller box at the bottom",
       Stack{.expand = true, .children = {Box{.width = 60, .color = ink}, Text{"Page"}}}},
      {"a box that fills its place in a row", Row{}({Box{.color = ink} | expanded(), Gap{20}})},
  };
  for (const DriverOptions& options :
       {DriverOptions{.size = {120, 80}}, DriverOptions{.size = {101, 67}, .pixelRatio = 1.5}}) {
    for (const auto& [name, page] : pages) {
      UiDriver ui(Box{.color = Color::rgb(0xFF0000)}, options);
      ui.show(page);
      EXPECT_TRUE(ui.image() == UiDriver(page, options).image()) << name << " at " << options.pixelRatio;
    }
  }
}

TEST(Tree, RepaintingPartsGivesThePictureThatPaintingAllDoes) {
  const auto page = [](int step) {
    const Shadow shadow{.color = Color::black, .offset = {0, 4}, .blur = 8};
    const auto row = [step](Context&, int index) { return Text{fmt("Row {}", index * (index == 2 ? step : 1))}; };
    return Column{.gap = 5.5}({
               Text{step < 2 ? "A long title, at first" : "Short", {.italic = true}},
               when(step != 1, Box{.width = 60, .height = 20, .color = Color::white, .radius = 8, .shadows = {shadow}}),
               Text{QString::number(step)} | padding(2) | background(Color::rgb(0xFFCC00)) | clipped(8) | opacity(0.5),
               Text{"Turned"} | rotated(step * 0.3),
               Stack{.children = {Gap{}, Text{"Outside"} | Positioned{.left = 90.0 + step * 10}}},
               Text{QString::number(step)} | Blurred{2},
               Text{QString::number(step)} | RasterCache{},
               LazyList{.count = 20 - step, .builder = row} | expanded(),
           }) |
           Box{.color = Color::rgb(0xEEEEEE), .padding = 20};
  };
  for (const double pixelRatio : {1.0, 1.5, 2.0}) {
    const DriverOptions options{.size = {240, 300}, .pixelRatio = pixelRatio};
    UiDriver ui(page(0), options);
    for (int step = 1; step < 4; ++step) {
      ui.show(page(step));
      EXPECT_TRUE(ui.image() == UiDriver(page(step), options).image()) << "step " << step << " at " << pixelRatio;
    }
  }
}

}  // namespace
}  // namespace tavi
