#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

using testing::ElementsAre;

const DriverOptions kSmall{.size = {500, 300}};

Future<std::optional<int>> ask(Context& context, const RouteOptions& options = {}) {
  const auto page = [](auto close) {
    return Dialog{.child = Text{"Which?"},
                  .actions = {TextButton{"One", {}, [=] { close(1); }}, TextButton{"Two", {}, [=] { close(2); }}}};
  };
  return showDialog<int>(context, page, options);
}

struct ProgressProbe {
  double* seen;

  Widget build(Context& context) const {
    *seen = routeTransitionProgress(context);
    return Text{"Probe"};
  }
};

TEST(Route, TellsItsPageHowFarItHasOpenedOrLeft) {
  double seen = -1;
  UiDriver ui(Text{"Page"}, kSmall);
  showDialog(ui.contextOf("Page"), ProgressProbe{&seen}, {.transition = 10s});
  ui.pump(5s);
  EXPECT_NEAR(seen, 0.68, 0.01);
  ui.pump(6s);
  EXPECT_EQ(seen, 1);
  closeDialog(ui.contextOf("Probe"));
  ui.pump(2s);
  EXPECT_NEAR(seen, 0.31, 0.01);
}

TEST(Dialog, GivesItsResultOrNoneWhenDismissed) {
  UiDriver ui(Text{"Page"}, kSmall);
  const std::pair<Callback, std::optional<int>> cases[] = {
      {[&] { ui.tap("Two"); }, 2},
      {[&] { ui.press(Qt::Key_Escape); }, std::nullopt},
      {[&] { ui.tapAt({2, 2}); }, std::nullopt},
      {[&] { closeDialog(ui.contextOf("Which?")); }, std::nullopt},
  };
  for (const auto& [act, expected] : cases) {
    Context& page = ui.contextOf("Page");
    const auto answer = ask(page);
    ui.settle();
    ui.tap("Which?");
    EXPECT_TRUE(isCoveredByRoute(page));
    EXPECT_FALSE(isCoveredByRoute(ui.contextOf("Which?")));
    ASSERT_FALSE(answer.isReady());
    act();
    ASSERT_TRUE(answer.isReady());
    EXPECT_EQ(answer.result(), expected);
    ui.settle();
    EXPECT_THAT(ui.texts(), ElementsAre("Page"));
  }
}

TEST(Dialog, IsKnownToScreenReadersByItsTitleOrItsOwnLabel) {
  UiDriver ui(Text{"Page"}, kSmall);
  showDialog(ui.contextOf("Page"), Dialog{.title = "Pair an agent", .child = Text{"Which?"}});
  ui.settle();
  EXPECT_EQ(ui.count(byLabel("Pair an agent")), 2);  // The dialog, and its heading.
  closeDialog(ui.contextOf("Which?"));
  ui.settle();
  showDialog(ui.contextOf("Page"), Dialog{.title = "Pair an agent", .child = Text{"Which?"}}, {.label = "Pairing"});
  ui.settle();
  EXPECT_EQ(ui.count(byLabel("Pair an agent")), 1);
  EXPECT_TRUE(ui.has(byLabel("Pairing")));
}

TEST(Dialog, HoldsTheFocusAndGivesItBack) {
  UiDriver ui(TextField{.label = "Name", .autofocus = true}, kSmall);
  const auto lower = ask(ui.contextOf("Name"), {.dismissible = false});
  ui.pump();
  EXPECT_EQ(ui.focusedLabel(), "One");
  for (const char* expected : {"Two", "One"}) {
    ui.press(Qt::Key_Tab);
    EXPECT_EQ(ui.focusedLabel(), expected);
  }
  const auto upper = ask(ui.contextOf("One"));
  ui.pump();
  ui.press(Qt::Key_Escape);
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(upper.isReady());
  EXPECT_FALSE(lower.isReady());
  ui.press(Qt::Key_Return);
  EXPECT_EQ(lower.result(), 1);
  EXPECT_EQ(ui.focusedLabel(), "Name");
}

TEST(Dialog, LeavesTheFocusOnAControlWhereNothingHeldItBefore) {
  int backs = 0;
  UiDriver ui(Column{}({Text{"Page"}, TextButton{"Back", {}, [&] { ++backs; }}}), kSmall);
  EXPECT_EQ(ui.focusedLabel(), "");
  showDialog(ui.contextOf("Page"), TextField{.label = "Note", .autofocus = true});
  ui.pump();
  EXPECT_EQ(ui.focusedLabel(), "Note");
  ui.press(Qt::Key_Escape);
  ui.settle();
  EXPECT_EQ(ui.focusedLabel(), "Back");
  ui.press(Qt::Key_Space);
  EXPECT_EQ(backs, 1);
}

TEST(Dialog, InheritsFromItsOverlayAndEndsWithIt) {
  UiDriver ui(Text{"Page"} | Overlay{} | provide(QString("themed")), kSmall);
  const auto closed =
      showDialog(ui.contextOf("Page"), Builder{[](Context& context) { return Text{*context.find<QString>()}; }});
  ui.pump();
  EXPECT_THAT(ui.texts(), ElementsAre("themed"));
  ui.show({});
  EXPECT_TRUE(closed.isReady());
}

TEST(Popover, StaysInTheWindowAndGoesWithItsOwner) {
  ValueNotifier open(true);
  const Widget page = Watch{open, [&] {
                              return Text{"Anchor"} |
                                     Popover{open.value(), [&] { open.set(false); }, Text{"A rather long reason"}} |
                                     key("anchor") | aligned(Alignment::bottomRight);
                            }};
  UiDriver ui(page, kSmall);
  const QRectF content = ui.rectOf("A rather long reason");
  EXPECT_LE(content.right(), 500);
  EXPECT_LE(content.bottom(), ui.contextOf("A rather long reason").rectOf("anchor")->top());
  ui.tapAt({5, 5});
  EXPECT_THAT(ui.texts(), ElementsAre("Anchor"));
  open.set(true);
  ui.pump();
  ui.show(Text{"Gone"});
  EXPECT_THAT(ui.texts(), ElementsAre("Gone"));
}

TEST(SnackBar, ReplacesTheLastAndLeavesInTime) {
  int actions = 0;
  UiDriver ui(Text{"Page"}, kSmall);
  showSnackBar(ui.contextOf("Page"), {.message = "First"});
  ui.pump(3s);
  showSnackBar(ui.contextOf("Page"), {.message = "Second"});
  ui.pump(3s);
  EXPECT_THAT(ui.texts(), ElementsAre("Page", "Second"));
  ui.pump(1s);
  EXPECT_THAT(ui.texts(), ElementsAre("Page"));

  showSnackBar(ui.contextOf("Page"), {.message = "Third", .actionLabel = "Undo", .onAction = [&] { ++actions; }});
  ui.settle();
  ui.tap("Undo");
  EXPECT_EQ(actions, 1);
  EXPECT_THAT(ui.texts(), ElementsAre("Page"));
}

}  // namespace
}  // namespace tavi
