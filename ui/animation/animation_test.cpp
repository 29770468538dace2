#include "base/testing/testing.h"
#include "ui/core/node.h"
#include "ui/core/tree.h"
#include "ui/semantics/semantics_tree.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

using testing::ElementsAre;

const DriverOptions kSmall{.size = {200, 200}};

Widget glidingTo(double value) {
  return Animated{.value = value, .duration = 100ms, .curve = Curve::linear, .builder = [](double now) {
                    return Text{QString::number(now)};
                  }};
}

TEST(Animated, RetargetsFromWhereItIsAndThenRests) {
  UiDriver ui(glidingTo(0), kSmall);
  ui.show(glidingTo(100));
  ui.pump(40ms);
  EXPECT_THAT(ui.texts(), ElementsAre("40"));
  ui.show(glidingTo(20));
  ui.pump(50ms);
  EXPECT_THAT(ui.texts(), ElementsAre("30"));
  ui.pump(50ms);
  EXPECT_THAT(ui.texts(), ElementsAre("20"));
  EXPECT_TRUE(ui.isIdle());
}

TEST(Animated, LoopsRestWhileHeldAndThenGoOn) {
  ValueNotifier<bool> held;
  UiDriver ui(Spinner{} | provide(MotionHold{&held}));
  for (const bool holding : {false, true, false}) {
    held.set(holding);
    ui.pump(100ms);
    EXPECT_EQ(ui.isIdle(), holding);
  }
}

TEST(Animated, ReducedMotionJumpsToTheEndAndStopsLoops) {
  const auto page = [](double value, bool reduced) {
    return Column{}({glidingTo(value), Spinner{}}) | provide(Motion{reduced});
  };
  UiDriver ui(page(0, false), kSmall);
  EXPECT_FALSE(ui.isIdle());
  ui.show(page(100, true));
  EXPECT_THAT(ui.texts(), ElementsAre("100"));
  ui.pump(20ms);
  EXPECT_TRUE(ui.isIdle());
}

TEST(CrossFade, ShowsBothOnlyOnTheWay) {
  const auto page = [](const QString& id) { return when(!id.isEmpty(), Text{id}) | CrossFade{.id = id}; };
  UiDriver ui(page("a"), kSmall);
  ui.show(page("b"));
  ui.pump(50ms);
  EXPECT_THAT(ui.texts(), ElementsAre("a", "b"));
  ui.settle();
  EXPECT_THAT(ui.texts(), ElementsAre("b"));
  ui.show(page(""));
  ui.settle();
  EXPECT_THAT(ui.texts(), ElementsAre());
}

// The names that a screen reader is offered below `node`.
QStringList namesOffered(const Node& node) {
  QStringList names;
  for (const Node* child : semanticChildren(node)) {
    if (const QString name = accessibleName(*child); !name.isEmpty()) names << name;
    names << namesOffered(*child);
  }
  return names;
}

// On the way, what leaves can be neither pressed nor reached by a screen reader: only what arrives answers.
TEST(CrossFade, LeavesOnlyTheArrivingChildToPressOrRead) {
  std::vector<QString> pressed;
  const auto page = [&](const QString& id) {
    return TextButton{.label = "Go", .onPressed = [&pressed, id] { pressed.push_back(id); }} | CrossFade{.id = id};
  };
  UiDriver ui(page("a") | ControlTheme{}, kSmall);
  ui.show(page("b") | ControlTheme{});
  ui.pump(50ms);
  EXPECT_EQ(ui.count("Go"), 2);
  EXPECT_EQ(namesOffered(ui.tree().root()), QStringList{"Go"});
  ui.tapAt(ui.rectOf(Finder("Go").at(0)).center());
  EXPECT_THAT(pressed, ElementsAre("b"));
}

TEST(AnimatedSize, FollowsItsChild) {
  const auto page = [](double height) {
    return Column{}({Box{.height = height} | AnimatedSize{100ms, Curve::linear}, Text{"Below"}});
  };
  UiDriver ui(page(20), kSmall);
  ui.show(page(120));
  ui.pump(50ms);
  EXPECT_EQ(ui.rectOf("Below").top(), 70);
  ui.settle();
  EXPECT_EQ(ui.rectOf("Below").top(), 120);
}

TEST(Curve, FollowsItsControlPoints) {
  EXPECT_NEAR(Curve::easeInOut(0.5), 0.5, 1e-4);
  EXPECT_NEAR(Curve::ease(0.5), 0.8024, 1e-4);
  EXPECT_EQ(Curve::linear.between(0.5, 1, 0.75), 0.5);
}

}  // namespace
}  // namespace tavi
