#include "ui/assets/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QScopeGuard>

#include <cstdlib>

#include "base/testing/testing.h"
#include "ui/assets/font_matches.h"
#include "ui/assets/fontconfig_functions.h"

namespace tavi {
namespace {

using font_matches::fc;

using Substitute = decltype(&FcConfigSubstitute);
using Match = decltype(&FcFontMatch);

struct Asked {
  QByteArray substituted;
  QByteArray matched;
  FcResult result = FcResultNoMatch;
};

// The pattern as text, and the binding of each value, which its text leaves out.
QByteArray textOf(FcPattern* pattern) {
  FcChar8* text = fc().NameUnparse(pattern);
  QByteArray copy(reinterpret_cast<const char*>(text));
  std::free(text);
  copy += " bindings ";
  FcPatternIter at;
  fc().PatternIterStart(pattern, &at);
  do {
    for (int value = 0; value < fc().PatternIterValueCount(pattern, &at); ++value) {
      FcValue held;
      FcValueBinding binding = FcValueBindingSame;
      fc().PatternIterGetValue(pattern, &at, value, &held, &binding);
      copy += QByteArray::number(int(binding));
    }
  } while (fc().PatternIterNext(pattern, &at));
  return copy;
}

// What Qt asks for a face at a size, through the given functions.
Asked ask(const FontQuestion& question, Substitute substitute, Match match) {
  FcPattern* pattern = fc().PatternCreate();
  const auto destroy = qScopeGuard([pattern] { fc().PatternDestroy(pattern); });
  fc().PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(question.family.constData()));
  fc().PatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(question.file.constData()));
  fc().PatternAddInteger(pattern, FC_INDEX, question.index);
  fc().PatternAddDouble(pattern, FC_PIXEL_SIZE, question.pixelSize);
  substitute(nullptr, pattern, FcMatchPattern);
  Asked asked{.substituted = textOf(pattern)};
  fc().DefaultSubstitute(pattern);
  FcPattern* matched = match(nullptr, pattern, &asked.result);
  if (matched) {
    asked.matched = textOf(matched);
    fc().PatternDestroy(matched);
  }
  return asked;
}

Asked askCached(const FontQuestion& question) { return ask(question, &FcConfigSubstitute, &FcFontMatch); }
Asked askFontconfig(const FontQuestion& question) { return ask(question, fc().ConfigSubstitute, fc().FontMatch); }

void expectSame(const Asked& asked, const Asked& expected) {
  EXPECT_EQ(asked.substituted, expected.substituted);
  EXPECT_EQ(asked.matched, expected.matched);
  EXPECT_EQ(asked.result, expected.result);
}

// The question that Qt asks for the bundled sans at a pixel size, as it asks for it.
FontQuestion bundledSansAt(double pixelSize) {
  const auto before = font_matches::asked().size();
  std::ignore = QFontMetricsF(oversampledFont({.size = pixelSize / kTextOversampling})).ascent();
  const std::vector<FontQuestion> asked = font_matches::asked();
  return asked.size() > before ? asked.back() : FontQuestion{};
}

QByteArray aSystemFontFile() {
  const FcFontSet* fonts = fc().ConfigGetFonts(nullptr, FcSetSystem);
  FcChar8* file = nullptr;
  if (!fonts || fonts->nfont == 0 || fc().PatternGetString(fonts->fonts[0], FC_FILE, 0, &file) != FcResultMatch)
    return {};
  return reinterpret_cast<const char*>(file);
}

class FontMatches : public testing::Test {
 protected:
  void SetUp() override {
    prepareFonts();
    font_matches::start();
  }
  void TearDown() override { font_matches::end(); }
};

TEST_F(FontMatches, QtsOwnQuestionsAreNotedAndAnsweredAsFontconfigAnswersThem) {
  // A size that nothing else in the program asks for makes Qt ask afresh.
  const FontQuestion noted = bundledSansAt(417);
  ASSERT_EQ(noted.pixelSize, 417);
  EXPECT_EQ(noted.family, "IBM Plex Sans");
  EXPECT_TRUE(noted.file.startsWith(":qmemoryfonts/")) << noted.file.toStdString();

  const FontQuestion system{"DejaVu Sans Mono", aSystemFontFile(), 0, 42};
  const FontQuestion missing{"Nowhere Sans", "/nowhere/NowhereSans.ttf", 0, 30};
  const std::vector<FontQuestion> questions = {
      {noted.family, noted.file, 0, 419}, {noted.family, noted.file, 0, 56}, system, missing};
  font_matches::answerAhead(questions);
  for (const FontQuestion& question : questions) expectSame(askCached(question), askFontconfig(question));
  EXPECT_EQ(font_matches::answered().substitutions, 4);
  EXPECT_EQ(font_matches::answered().matches, 4);
  // A pattern that fontconfig itself substituted is answered too, as it is the same value for value.
  expectSame(ask(questions[0], fc().ConfigSubstitute, &FcFontMatch), askFontconfig(questions[0]));
  EXPECT_EQ(font_matches::answered().matches, 5);

  // Qt's own call for a face at a size worked out ahead finds it, as it asks the very same question.
  std::ignore = QFontMetricsF(oversampledFont({.size = 419 / kTextOversampling})).ascent();
  EXPECT_EQ(font_matches::answered().substitutions, 5);
  EXPECT_EQ(font_matches::answered().matches, 6);
  // A question that was not asked ahead goes to fontconfig.
  expectSame(askCached({noted.family, noted.file, 0, 421}), askFontconfig({noted.family, noted.file, 0, 421}));
  EXPECT_EQ(font_matches::answered().substitutions, 5);
}

TEST_F(FontMatches, NothingWorkedOutBeforeAFontIsAddedIsGivenAfterwardsNorAnythingAfterTheEnd) {
  const FontQuestion question{"IBM Plex Sans", bundledSansAt(431).file, 0, 433};
  ASSERT_FALSE(question.file.isEmpty());
  font_matches::answerAhead({question});
  const QByteArray file = aSystemFontFile();
  ASSERT_FALSE(file.isEmpty());
  const int added = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
  ASSERT_GE(added, 0);
  const auto remove = qScopeGuard([added] { QFontDatabase::removeApplicationFont(added); });
  expectSame(askCached(question), askFontconfig(question));
  EXPECT_EQ(font_matches::answered().substitutions, 0);
  EXPECT_EQ(font_matches::answered().matches, 0);

  font_matches::answerAhead({question});
  expectSame(askCached(question), askFontconfig(question));
  EXPECT_EQ(font_matches::answered().matches, 1);
  font_matches::answerAhead({question});
  font_matches::end();
  expectSame(askCached(question), askFontconfig(question));
  EXPECT_EQ(font_matches::answered().matches, 1);
}

TEST(FontQuestions, AreKeptInAFileAndWhatCannotBeReadIsLeftOut) {
  const ScratchFolder folder;
  const std::vector<FontQuestion> questions = {{"IBM Plex Sans", ":qmemoryfonts/4", 0, 56},
                                               {"DejaVu Sans Mono", "/usr/share/fonts/DejaVuSansMono.ttf", 2, 42.5}};
  ASSERT_TRUE(writeFontQuestions(folder.path("questions"), questions));
  EXPECT_EQ(readFontQuestions(folder.path("questions")), questions);

  const QString mixed = folder.write("mixed",
                                     "56\t0\t:qmemoryfonts/1\tIBM Plex Sans\n"
                                     "large\t0\t:qmemoryfonts/1\tIBM Plex Sans\n"
                                     "56\t0\t\tIBM Plex Sans\n"
                                     "56\t0\t:qmemoryfonts/1\n"
                                     "\n"
                                     "60\t1\tfile\tFamily\twith a tab\n");
  EXPECT_EQ(readFontQuestions(mixed), (std::vector<FontQuestion>{{"IBM Plex Sans", ":qmemoryfonts/1", 0, 56}}));
  EXPECT_TRUE(readFontQuestions(folder.path("none")).empty());
  EXPECT_FALSE(writeFontQuestions(folder.path("no/such/folder/questions"), questions));
}

}  // namespace
}  // namespace tavi
