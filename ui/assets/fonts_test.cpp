#include "ui/assets/fonts.h"

#include <fontconfig/fontconfig.h>
// Which needs the above first.
#include <fontconfig/fcfreetype.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QScopeGuard>

#include <cstdlib>

#include "base/lazy_library.h"
#include "base/testing/testing.h"
#include "ui/assets/face_readings.h"
#include "ui/assets/font_matches.h"
#include "ui/assets/fontconfig_functions.h"
#include "ui/paint/canvas.h"
#include "ui/text/text_painter.h"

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

// Text in each family and in the faces of the first frame, with signs that the bundled faces leave to the fallbacks.
struct Sample {
  QString name;
  TextStyle style;
};
const Sample kFirstFrameSamples[] = {
    {"sans", {}},
    {"sans-600", {.weight = 600}},
    {"sans-italic", {.weight = 600, .italic = true}},
    {"mono", {.family = FontFamily::mono, .size = 11}},
};
const Sample kLaterSamples[] = {
    {"serif", {.family = FontFamily::serif, .size = 22}},
    {"serif-italic", {.family = FontFamily::serif, .italic = true}},
    {"display", {.family = FontFamily::display, .size = 30, .weight = 500}},
};

QImage paintSample(const TextStyle& style) {
  return paintImage({640, 48}, 1.5, [&](Canvas& canvas) {
    TextPainter("Wednesday 30 December → ✓ ☺ ∑ ⌘ Ǥǧ ǯ ℅ K Å ■ □ \uF6D7\uF6D8", style).paint(canvas, {2.3, 4.6});
  });
}

QString samplesFolder(const char* how) { return QDir::tempPath() + "/font-samples-" + how; }

// What fontconfig holds of each face that the application added.
QByteArray applicationFaces() {
  QByteArray text;
  const FcFontSet* faces = fc().ConfigGetFonts(nullptr, FcSetApplication);
  for (int face = 0; faces && face < faces->nfont; ++face) text += textOf(faces->fonts[face]) + '\n';
  return text;
}

// In a fresh copy of this program: prepares the fonts as the start does (the bundled faces read ahead, after a first
// frame that drew the sans and the monospace family only), or plainly; paints the samples as each family's turn comes,
// and saves them, with what fontconfig holds of the faces and how many were read ahead.
bool prepareInAFreshCopy(bool asTheStartDoes) {
  const QString folder = samplesFolder(asTheStartDoes ? "start" : "plain");
  if (!QDir().mkpath(folder)) return false;
  if (asTheStartDoes) {
    readBundledFacesAhead();
    const QString list = folder + "/questions";
    writeFontQuestions(list, {{"IBM Plex Sans", ":qmemoryfonts/1", 0, 56}, {"DejaVu Sans Mono", "mono.ttf", 0, 44}});
    startFontMatches(list);
  }
  prepareFonts();
  for (const Sample& sample : kFirstFrameSamples) paintSample(sample.style).save(folder + "/" + sample.name + ".png");
  QFile faces(folder + "/faces");
  if (!faces.open(QIODevice::WriteOnly)) return false;
  faces.write(QByteArray::number(face_readings::taken()) + '\n' + applicationFaces());
  faces.close();
  if (asTheStartDoes) endFontMatches();
  // A family that is drawn before its turn looks its fallbacks up itself.
  paintSample(kLaterSamples[2].style).save(folder + "/asked-early.png");
  prepareLaterFonts();
  for (const Sample& sample : kLaterSamples) paintSample(sample.style).save(folder + "/" + sample.name + ".png");
  for (const Sample& sample : kFirstFrameSamples)
    paintSample(sample.style).save(folder + "/again-" + sample.name + ".png");
  return true;
}

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Fonts, TheStartsPreparationDrawsTextAsPlainLoadingDoes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // Each runs in a fresh copy of this program, with no font loaded.
  EXPECT_EXIT(std::_Exit(prepareInAFreshCopy(true) ? 0 : 1), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(prepareInAFreshCopy(false) ? 0 : 1), testing::ExitedWithCode(0), "");
  const auto removeSamples = qScopeGuard([] {
    QDir(samplesFolder("start")).removeRecursively();
    QDir(samplesFolder("plain")).removeRecursively();
  });

  // Every bundled face was added from its reading ahead, which is what fontconfig reads of it itself.
  const QList<QByteArray> start = contentOf(samplesFolder("start") + "/faces").split('\n');
  const QList<QByteArray> plain = contentOf(samplesFolder("plain") + "/faces").split('\n');
  ASSERT_GT(start.size(), 15);
  EXPECT_EQ(start[0], "15");
  EXPECT_EQ(plain[0], "0");
  EXPECT_EQ(start.sliced(1), plain.sliced(1));

  QStringList names = {"asked-early"};
  for (const Sample& sample : kFirstFrameSamples) names << sample.name << "again-" + sample.name;
  for (const Sample& sample : kLaterSamples) names << sample.name;
  for (const QString& name : names) {
    const QImage drawn(samplesFolder("start") + "/" + name + ".png");
    ASSERT_FALSE(drawn.isNull()) << name.toStdString();
    EXPECT_TRUE(drawn == QImage(samplesFolder("plain") + "/" + name + ".png")) << name.toStdString();
  }
  // The samples differ between families, so equal ones are not blank.
  EXPECT_FALSE(QImage(samplesFolder("start") + "/sans.png") == QImage(samplesFolder("start") + "/serif.png"));
}

// A face opened by this thread's own FreeType, as Qt opens the bytes it is given.
class OpenedFace {
 public:
  explicit OpenedFace(const QByteArray& bytes) {
    if (ft().Init_FreeType(&library_) == 0) {
      ft().New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes.constData()), bytes.size(), 0, &face_);
    }
  }
  ~OpenedFace() {
    if (face_) ft().Done_Face(face_);
    if (library_) ft().Done_FreeType(library_);
  }
  OpenedFace(const OpenedFace&) = delete;
  OpenedFace& operator=(const OpenedFace&) = delete;

  FT_Face face() const { return face_; }

 private:
  inline static LazyLibrary freetypeLibrary{"libfreetype.so.6"};
  struct FreeType {
    TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Init_FreeType);
    TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Done_FreeType);
    TAVI_LAZY_MEMBER(freetypeLibrary, FT_, New_Memory_Face);
    TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Done_Face);
  };
  static const FreeType& ft() { return lazyTable<FreeType>(); }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The face's reading, through the given function, as text.
QByteArray readingOf(const OpenedFace& opened, const char* file, decltype(&FcFreeTypeQueryFace) read) {
  FcPattern* pattern = read(opened.face(), reinterpret_cast<const FcChar8*>(file), 0, nullptr);
  if (!pattern) return {};
  const QByteArray text = textOf(pattern);
  fc().PatternDestroy(pattern);
  return text;
}

TEST(FaceReadings, AreFontconfigsOwnAndTakenOnceForTheVeryFaceAndName) {
  QFile file(QString::fromUtf8(aSystemFontFile()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QByteArray copy(bytes.constData(), bytes.size());
  const auto fontconfigs = TAVI_LAZY_FUNCTION(font_matches::fontconfigLibrary, FcFreeTypeQueryFace);
  face_readings::readAhead({{bytes, "a-face"}});
  const auto end = qScopeGuard([] { face_readings::end(); });
  const int before = face_readings::taken();

  const OpenedFace face(bytes);
  const QByteArray own = readingOf(face, "a-face", fontconfigs);
  ASSERT_TRUE(own.contains("a-face")) << own.toStdString();
  // Another name, or the same bytes elsewhere, is read afresh.
  EXPECT_EQ(readingOf(face, "another-face", &FcFreeTypeQueryFace), readingOf(face, "another-face", fontconfigs));
  EXPECT_EQ(readingOf(OpenedFace(copy), "a-face", &FcFreeTypeQueryFace), own);
  EXPECT_EQ(face_readings::taken(), before);

  EXPECT_EQ(readingOf(face, "a-face", &FcFreeTypeQueryFace), own);
  EXPECT_EQ(face_readings::taken(), before + 1);
  EXPECT_EQ(readingOf(face, "a-face", &FcFreeTypeQueryFace), own);
  EXPECT_EQ(face_readings::taken(), before + 1);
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
