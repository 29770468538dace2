#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

using testing::ElementsAre;

TEST(Pointer, TheInnermostTapWinsAndADragCancelsIt) {
  QStringList log;
  const auto note = [&log](const char* event) { return [&log, event](auto&&...) { log << event; }; };
  UiDriver ui(Row{}({Text{"Row"} | expanded(), TextButton{"Inner", {}, note("inner")}, TextButton{"Off"}}) |
              onTap(note("row")) | GestureDetector{.onDragStart = note("drag"), .onDragEnd = note("drop")} |
              scaled(0.5));
  ui.tap("Inner");
  ui.tap("Off");
  ui.tap("Row");
  ui.drag(ui.rectOf("Inner").center(), ui.rectOf("Inner").center() + QPointF(6, 0));
  EXPECT_THAT(log, ElementsAre("inner", "row", "drag", "drop"));
}

TEST(Pointer, HoverFollowsWhatMovesUnderARestingPointer) {
  const auto page = [](double top) {
    return Hover{[](bool hovered) { return Text{hovered ? "over" : "out"}; }} | padding({.top = top}) |
           aligned(Alignment::topLeft);
  };
  UiDriver ui(page(0));
  ui.hover("out");
  EXPECT_TRUE(ui.has("over"));
  ui.show(page(100));
  EXPECT_TRUE(ui.has("out"));
}

TEST(Focus, TabGoesRoundTheEnabledControlsAndUnusedKeysBubble) {
  QStringList log;
  const auto onKey = [&log](const KeyEvent& event) {
    if (event.key == Qt::Key_F1) log << "help";
    return event.key == Qt::Key_F1;
  };
  UiDriver ui(Column{}({
                  TextButton{"First", {}, [&] { log << "first"; }},
                  TextButton{"Off"},
                  TextField{.label = "Name"},
                  IconButton{Icon::trash, "Remove", [] {}},
              }) |
              Focus{.onKey = onKey, .autofocus = true});
  ui.press(Qt::Key_F1);
  for (const char* expected : {"First", "Name", "Remove", "First"}) {
    ui.press(Qt::Key_Tab);
    EXPECT_EQ(ui.focusedLabel(), expected);
  }
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_F1);
  ui.press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(ui.focusedLabel(), "Remove");
  EXPECT_THAT(log, ElementsAre("help", "first", "help"));
}

TEST(Focus, ARadioGroupIsOneTabStopAndTheArrowsMoveItsChoice) {
  ValueNotifier<int> chosen{1};
  const auto options = [&chosen] {
    const auto radio = [&chosen](int index) {
      return Text{QString("Option %1").arg(index)} | Pressable{.onPressed = [&chosen, index] { chosen.set(index); },
                                                               .role = Role::radio,
                                                               .checked = chosen.value() == index};
    };
    return Row{}({radio(0), radio(1), radio(2)}) | RadioGroup{};
  };
  UiDriver ui(Column{}({TextButton{"Before", {}, [] {}}, Watch{chosen, options}, TextButton{"After", {}, [] {}}}));
  for (const char* expected : {"Before", "Option 1", "After"}) {
    ui.press(Qt::Key_Tab);
    EXPECT_EQ(ui.focusedLabel(), expected);
  }
  ui.press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(ui.focusedLabel(), "Option 1");
  for (const auto& [key, expected] :
       {std::pair{Qt::Key_Right, 2}, {Qt::Key_Down, 0}, {Qt::Key_Up, 2}, {Qt::Key_Left, 1}}) {
    ui.press(key);
    EXPECT_EQ(chosen.value(), expected);
    EXPECT_EQ(ui.focusedLabel(), QString("Option %1").arg(expected));
  }
  // With another chosen, Tab comes to that one.
  ui.press(Qt::Key_Right);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(ui.focusedLabel(), "Option 2");
}

}  // namespace
}  // namespace tavi
