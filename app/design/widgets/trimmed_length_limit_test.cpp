#include "app/design/widgets/trimmed_length_limit.h"

#include "app/design/design.h"
#include "app/design/testing/screen_driver.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(TrimmedLengthLimit, KeepsWhatFitsAndLeavesTheCaretAfterIt) {
  TextController note;
  UiDriver ui(inAppFrame(TextField{.controller = &note, .autofocus = true, .filter = TrimmedLengthLimit{5}}));
  ui.type("az");
  ui.press(Qt::Key_Left);
  ui.type("bcdef");
  EXPECT_EQ(note.text(), "abcdz");
  ui.press(Qt::Key_Backspace);
  ui.press(Qt::Key_End);
  ui.type("!  ");
  EXPECT_EQ(note.text(), "abcz!  ");
}

}  // namespace

}  // namespace tavi
