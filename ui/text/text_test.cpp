#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

const QString kSentence = "The quick brown fox jumps over the lazy dog";

TEST(TextPainter, WidthGrowsEvenlyWithFractionalSizes) {
  const double perPoint = TextPainter(kSentence, {.size = 12}).width() / 12;
  for (const double size : {10.5, 11.0, 11.5, 12.5, 34.0}) {
    EXPECT_NEAR(TextPainter(kSentence, {.size = size}).width(), perPoint * size, 0.25) << size;
  }
  EXPECT_NEAR(TextPainter("abcd", {.letterSpacing = 1.5}).width() - TextPainter("abcd", {}).width(), 6, 0.1);
}

TEST(TextPainter, WrapsAndEndsItsLastLineWithAnEllipsis) {
  struct Case {
    QString text;
    TextLayoutOptions options;
    int lines;
    bool truncated;
  };
  const Case cases[] = {
      {"", {}, 1, false},
      {"a\nb\n", {}, 3, false},
      {"a\nb\nc", {.maxLines = 2}, 2, true},
      {kSentence, {.maxWidth = 110}, 3, false},
      {kSentence, {.maxWidth = 110, .maxLines = 3}, 3, false},
      {kSentence, {.maxWidth = 110, .maxLines = 2}, 2, true},
      {QString(40, 'm'), {.maxWidth = 110, .maxLines = 1}, 1, true},
      {QString("😀").repeated(40), {.maxWidth = 110, .maxLines = 1}, 1, true},
  };
  for (const auto& [text, options, lines, truncated] : cases) {
    const TextPainter painter(text, {.size = 14, .height = 1.5}, options);
    EXPECT_EQ(painter.lineCount(), lines) << text;
    EXPECT_EQ(painter.height(), 21 * lines) << text;
    EXPECT_EQ(painter.isTruncated(), truncated) << text;
    EXPECT_LE(painter.width(), options.maxWidth) << text;
  }
}

TEST(RichText, MakesRoomForAWidgetAndFollowsALink) {
  int follows = 0;
  UiDriver ui(RichText{
      {{"Before"}, {.widget = Box{.width = 50, .height = 40} | key("inline")}, {"more", {}, [&] { ++follows; }}}});
  const QRectF box = ui.rectOf(byKey("inline"));
  EXPECT_NEAR(box.left(), TextPainter("Before", {}).width(), 0.5);
  EXPECT_NEAR(ui.rectOf(byLabel("more")).left(), box.right(), 0.5);
  ui.tapAt({5, 20});
  ui.tap(byLabel("more"));
  EXPECT_EQ(follows, 1);
}

}  // namespace
}  // namespace tavi
