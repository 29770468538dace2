#include "app/coach/reply_shaper.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(EmDashes, BecomeOrdinaryPunctuationOutsideCode) {
  const std::pair<QString, QString> cases[] = {
      {"It works — and it is fast", "It works, and it is fast"},
      {"It works — because we tested", "It works, because we tested"},
      {"It works — fast too", "It works. Fast too"},
      {"Ship it — iOS first", "Ship it. iOS first"},
      {"The fix — a small one — landed", "The fix, a small one, landed"},
      {"The fix — small, quick — landed", "The fix (small, quick) landed"},
      {"One — Done. Next — more", "One. Done. Next. More"},
      {"Use `a — b` here — and there", "Use `a — b` here, and there"},
      {"```\nx — y\n``` after — that", "```\nx — y\n``` after. That"},
      {"— a list item — but more", "— a list item, but more"},
      {"Pages 10—20 and 3 —4", "Pages 10—20 and 3 —4"},
      {"Line one — yes\nline two — so on", "Line one. Yes\nline two, so on"},
  };
  for (const auto& [text, softened] : cases) EXPECT_EQ(softenEmDashes(text), softened) << text.toStdString();
}

struct Shaped {
  QStringList pieces;
  ReplyShaper shaper{[this](const QString& piece) { pieces.append(piece); }};
};

TEST(ReplyShaping, HandsOnWholeSentences) {
  Shaped reply;
  for (const QString piece : {"Hel", "lo there. How", " are", " you? I am", " fine"}) reply.shaper.add(piece);
  EXPECT_EQ(reply.pieces, (QStringList{"Hello there. ", "How are you? "}));
  reply.shaper.flush();
  EXPECT_EQ(reply.pieces.last(), "I am fine");

  Shaped abbreviation;
  abbreviation.shaper.add("Use e.g. tests. Then `a. b` c");
  EXPECT_EQ(abbreviation.pieces, (QStringList{"Use e.g. ", "tests. "}));
}

// Each sentence is shaped as it is handed on, and a paired aside must not eat the space before the next one.
TEST(ReplyShaping, KeepsTheSpaceAfterAPairedAside) {
  Shaped reply;
  reply.shaper.add("We tried it — twice — and it held. Then we shipped.");
  reply.shaper.flush();
  EXPECT_EQ(reply.pieces.join(""), "We tried it, twice, and it held. Then we shipped.");
  EXPECT_EQ(softenEmDashes("  The fix — a small one — landed. "), "  The fix, a small one, landed. ");
}

TEST(ReplyShaping, HoldsOpenCodeBackUntilItClosesOrGrowsTooLong) {
  Shaped reply;
  reply.shaper.add("See: ```\nint a; — ok. ");
  EXPECT_TRUE(reply.pieces.isEmpty());
  reply.shaper.add("```");
  reply.shaper.flush();
  EXPECT_EQ(reply.pieces.join(""), "See: ```\nint a; — ok. ```");

  Shaped open;
  open.shaper.add("`x` then `" + QString(330, 'y'));
  EXPECT_EQ(open.pieces, QStringList{"`x`"});  // Past the limit, up to the last whole code span, unshaped.
  open.shaper.flush();
  EXPECT_EQ(open.pieces.last(), " then `" + QString(330, 'y'));
}

TEST(ReplyShaping, CutsALongRunAtItsLastSpace) {
  Shaped reply;
  reply.shaper.add(QString(200, 'a') + " " + QString(130, 'b'));
  EXPECT_EQ(reply.pieces, QStringList{QString(200, 'a') + " "});
  Shaped unbroken;
  unbroken.shaper.add(" " + QString(400, 'a'));
  EXPECT_TRUE(unbroken.pieces.isEmpty());
}

}  // namespace
}  // namespace tavi
