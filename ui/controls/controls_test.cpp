#include <QClipboard>
#include <QGuiApplication>

#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

using testing::ElementsAre;

TEST(Choices, ReportTheValueThatIsWanted) {
  std::vector<double> wanted;
  const auto note = [&wanted](double value) { wanted.push_back(value); };
  UiDriver ui(Column{}({
      Switch{true, note, "Sync"},
      Checkbox{false, note, "Agree"},
      SegmentedControl{{"Day", "Week"}, 0, note},
      Slider{.value = 62.5, .max = 100, .divisions = 10, .onChanged = note, .label = "Effort"},
  }));
  EXPECT_TRUE(ui.isChecked(byLabel("Sync")));
  ui.tap(byLabel("Sync"));
  ui.tap(byLabel("Agree"));
  ui.tap("Week");
  ui.tap(byLabel("Effort"));
  // Sync, Agree, the segments as one stop, Effort.
  for (int i = 0; i < 4; ++i) ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Right);
  EXPECT_THAT(wanted, ElementsAre(0, 1, 1, 50, 70));
}

TEST(GroupSwitch, AsksForAllOnUnlessAllIsOn) {
  for (const auto [value, wanted] :
       {std::pair{GroupSwitchValue::off, true}, {GroupSwitchValue::partly, true}, {GroupSwitchValue::on, false}}) {
    std::optional<bool> asked;
    UiDriver ui(GroupSwitch{value, [&](bool on) { asked = on; }, "Group"});
    EXPECT_EQ(ui.isChecked(byLabel("Group")), value == GroupSwitchValue::on);
    ui.tap(byLabel("Group"));
    EXPECT_EQ(asked, wanted);
  }
}

TEST(TextField, TypesSelectsPastesAndUndoes) {
  TextController text("one");
  int submits = 0;
  UiDriver ui(TextField{.controller = &text, .autofocus = true, .onSubmitted = [&] { ++submits; }});
  ui.type(" two\n");
  EXPECT_EQ(submits, 1);
  ui.press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  copyToClipboard("<b>2\n3</b>");
  ui.press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text.text(), "one <b>2 3</b>");
  ui.press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(text.text(), "one two");

  text.setText("set");
  ui.pump();
  ui.type("!");
  EXPECT_THAT(ui.texts(), ElementsAre("set!"));
  ui.pump(20s);
  EXPECT_EQ(ui.clock().pendingTimers(), 0) << "The caret stops blinking";
}

TEST(TextField, KeepsToItsLengthAndItsFilter) {
  TextController text("ad");
  const auto noDigits = [](const QString& before, const QString& after) {
    return after.contains('1') ? before : after;
  };
  UiDriver ui(TextField{.controller = &text, .maxLength = 5, .autofocus = true, .filter = noDigits});
  ui.press(Qt::Key_Left);
  ui.type("1");
  copyToClipboard("bc😀x");
  ui.press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text.text(), "abcd");
  ui.type("-+");
  EXPECT_EQ(text.text(), "abc-d");
}

TEST(TextField, GrowsToItsLimitAndThenScrolls) {
  UiDriver ui(Column{}({
      TextField{.hint = "Note", .minLines = 2, .maxLines = 3, .style = {.size = 10, .height = 2}},
  }));
  for (const auto& [text, lines] : {std::pair{"a", 2}, {"a\nb\nc", 3}, {"a\nb\nc\nd\ne", 3}, {"", 2}}) {
    ui.enterText(byLabel("Note"), text);
    EXPECT_EQ(ui.rectOf(byLabel("Note")).height(), 20 * lines) << text;
  }
}

TEST(TextField, ScrollsByWholeLines) {
  TextController text("a\nb\nc\nd\ne");
  UiDriver ui(Column{}({
      TextField{.controller = &text, .label = "Note", .minLines = 3, .maxLines = 3, .style = {.size = 10, .height = 2}},
  }));
  const QRectF field = ui.rectOf(byLabel("Note"));
  ui.tapAt(field.bottomLeft() + QPointF(2, -2));
  // From the last three lines, a turn of a line and a quarter brings one whole line above, and no part of the next.
  ui.scrollAt(field.center(), -25);
  ui.tapAt(field.topLeft() + QPointF(1, 3));
  ui.type("X");
  EXPECT_EQ(text.text(), "a\nXb\nc\nd\ne");
}

TEST(TextField, ObscuredTextIsNeitherReadOutNorCopied) {
  TextController secret("hunter2");
  UiDriver ui(TextField{.controller = &secret, .obscured = true, .autofocus = true});
  copyToClipboard("before");
  ui.press(Qt::Key_A, Qt::ControlModifier);
  ui.press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_THAT(ui.texts(), ElementsAre("•••••••"));
}

TEST(SelectableText, IsCopiedButNotEdited) {
  UiDriver ui(Column{}({SelectableText{"KT-12345"}}));
  const QRectF box = ui.rectOf("KT-12345");
  ui.drag({1, box.center().y()}, {box.right() + 20, box.center().y()});
  ui.type("x");
  ui.press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "KT-12345");
  EXPECT_TRUE(ui.has("KT-12345"));
}

}  // namespace
}  // namespace tavi
