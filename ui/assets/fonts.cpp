#include "ui/assets/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "base/lazy_library.h"
#include "base/started_thread.h"
#include "ui/assets/embed.h"
#include "ui/assets/face_readings.h"
#include "ui/assets/font_matches.h"

TAVI_EMBED(sans300, "ibm-plex-sans/300Light/IBMPlexSans_300Light.ttf")
TAVI_EMBED(sans400, "ibm-plex-sans/400Regular/IBMPlexSans_400Regular.ttf")
TAVI_EMBED(sans400Italic, "ibm-plex-sans/400Regular_Italic/IBMPlexSans_400Regular_Italic.ttf")
TAVI_EMBED(sans500, "ibm-plex-sans/500Medium/IBMPlexSans_500Medium.ttf")
TAVI_EMBED(sans600, "ibm-plex-sans/600SemiBold/IBMPlexSans_600SemiBold.ttf")
TAVI_EMBED(sans600Italic, "ibm-plex-sans/600SemiBold_Italic/IBMPlexSans_600SemiBold_Italic.ttf")
TAVI_EMBED(sans700, "ibm-plex-sans/700Bold/IBMPlexSans_700Bold.ttf")
TAVI_EMBED(serif400, "ibm-plex-serif/400Regular/IBMPlexSerif_400Regular.ttf")
TAVI_EMBED(serif400Italic, "ibm-plex-serif/400Regular_Italic/IBMPlexSerif_400Regular_Italic.ttf")
TAVI_EMBED(serif500, "ibm-plex-serif/500Medium/IBMPlexSerif_500Medium.ttf")
TAVI_EMBED(serif600, "ibm-plex-serif/600SemiBold/IBMPlexSerif_600SemiBold.ttf")
TAVI_EMBED(display400, "playfair-display/400Regular/PlayfairDisplay_400Regular.ttf")
TAVI_EMBED(display400Italic, "playfair-display/400Regular_Italic/PlayfairDisplay_400Regular_Italic.ttf")
TAVI_EMBED(display500, "playfair-display/500Medium/PlayfairDisplay_500Medium.ttf")
TAVI_EMBED(display600, "playfair-display/600SemiBold/PlayfairDisplay_600SemiBold.ttf")

namespace tavi {
namespace {

QString load(const char* family, std::initializer_list<QByteArray> faces) {
  for (const QByteArray& face : faces) QFontDatabase::addApplicationFontFromData(face);
  return family;
}

QString installedMonospace() {
  for (const char* family : {"Menlo", "SF Mono", "DejaVu Sans Mono"}) {
    if (QFontDatabase::hasFamily(family)) return family;
  }
  return "monospace";
}

const QString& familyName(FontFamily family) {
  switch (family) {
    case FontFamily::serif: {
      static const QString name = load("IBM Plex Serif", {TAVI_EMBEDDED(serif400), TAVI_EMBEDDED(serif400Italic),
                                                          TAVI_EMBEDDED(serif500), TAVI_EMBEDDED(serif600)});
      return name;
    }
    case FontFamily::display: {
      static const QString name = load("Playfair Display", {TAVI_EMBEDDED(display400), TAVI_EMBEDDED(display400Italic),
                                                            TAVI_EMBEDDED(display500), TAVI_EMBEDDED(display600)});
      return name;
    }
    case FontFamily::mono: {
      static const QString name = installedMonospace();
      return name;
    }
    case FontFamily::sans: break;
  }
  static const QString name =
      load("IBM Plex Sans",
           {TAVI_EMBEDDED(sans300), TAVI_EMBEDDED(sans400), TAVI_EMBEDDED(sans400Italic), TAVI_EMBEDDED(sans500),
            TAVI_EMBEDDED(sans600), TAVI_EMBEDDED(sans600Italic), TAVI_EMBEDDED(sans700)});
  return name;
}

// The bundled faces in the order in which `prepareFonts` adds them, which is how Qt names them.
const std::array<QByteArray, 15>& bundledFaces() {
  static const std::array<QByteArray, 15> faces = {
      TAVI_EMBEDDED(sans300),          TAVI_EMBEDDED(sans400),    TAVI_EMBEDDED(sans400Italic),
      TAVI_EMBEDDED(sans500),          TAVI_EMBEDDED(sans600),    TAVI_EMBEDDED(sans600Italic),
      TAVI_EMBEDDED(sans700),          TAVI_EMBEDDED(serif400),   TAVI_EMBEDDED(serif400Italic),
      TAVI_EMBEDDED(serif500),         TAVI_EMBEDDED(serif600),   TAVI_EMBEDDED(display400),
      TAVI_EMBEDDED(display400Italic), TAVI_EMBEDDED(display500), TAVI_EMBEDDED(display600)};
  return faces;
}

constexpr FontFamily kFamilies[] = {FontFamily::sans, FontFamily::serif, FontFamily::display, FontFamily::mono};

// The fallbacks that the family's first engine looks up are shared by every thread.
void lookUpFallbacks(FontFamily family) { std::ignore = QFontMetricsF(oversampledFont({.family = family})).ascent(); }

LazyLibrary fontconfigLibrary("libfontconfig.so.1");

// Where the questions of the first frame are kept from one start to the next, and those that the last start asked.
QString questionsFile;
std::vector<FontQuestion> lastQuestions;

// Whether the last start's first frame drew the family: every one does where no list was left, and every screen
// draws the sans and the monospace one.
bool isDrawnFirst(FontFamily family) {
  if (family == FontFamily::sans || family == FontFamily::mono || lastQuestions.empty()) return true;
  const QByteArray name = familyName(family).toUtf8();
  return std::ranges::any_of(lastQuestions, [&name](const FontQuestion& question) { return question.family == name; });
}

}  // namespace

// Qt's font database itself links the library, so opening it here loads nothing new.
void loadFontConfiguration() {
  static std::once_flag loaded;
  std::call_once(loaded, [] { TAVI_LAZY_FUNCTION(fontconfigLibrary, FcInit)(); });
}

void readBundledFacesAhead() {
  std::vector<FaceToRead> faces;
  for (const QByteArray& face : bundledFaces())
    faces.push_back({face, ":qmemoryfonts/" + QByteArray::number(faces.size())});
  face_readings::readAhead(faces);
}

void prepareFonts() {
  // Each family that is added sets the database's lookups back, so all are added first.
  for (const FontFamily family : kFamilies) familyName(family);
  // Font engines belong to their thread, so the first frame's are made on its own, from the answers worked out here:
  // by two threads, each taking every other question, so that the first ones asked are the first ones answered.
  std::vector<FontQuestion> turns[2];
  for (size_t question = 0; question < lastQuestions.size(); ++question)
    turns[question % 2].push_back(lastQuestions[question]);
  const StartedThread answers([&turns] { font_matches::answerAhead(turns[0]); });
  const StartedThread moreAnswers([&turns] { font_matches::answerAhead(turns[1]); });
  // But the families' fallbacks that the first engine of each looks up are shared.
  for (const FontFamily family : kFamilies) {
    if (isDrawnFirst(family)) lookUpFallbacks(family);
  }
}

void prepareLaterFonts() {
  for (const FontFamily family : kFamilies) {
    if (!isDrawnFirst(family)) lookUpFallbacks(family);
  }
}

void startFontMatches(const QString& questions) {
  questionsFile = questions;
  lastQuestions = readFontQuestions(questions);
  font_matches::start();
}

void endFontMatches() {
  const std::vector<FontQuestion> asked = font_matches::asked();
  font_matches::end();
  face_readings::end();
  if (!asked.empty() && asked != lastQuestions) writeFontQuestions(questionsFile, asked);
}

bool isBundledFontData(const void* bytes, qsizetype size) {
  return std::ranges::any_of(bundledFaces(),
                             [&](const QByteArray& face) { return face.constData() == bytes && face.size() == size; });
}

QFont oversampledFont(const TextStyle& style) {
  QFont font(QStringList{familyName(style.family.value_or(FontFamily::sans))});
  font.setPixelSize(
      std::max(1, static_cast<int>(std::lround(style.size.value_or(kDefaultTextSize) * kTextOversampling))));
  font.setWeight(static_cast<QFont::Weight>(style.weight.value_or(QFont::Normal)));
  font.setItalic(style.italic.value_or(false));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  if (style.letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, *style.letterSpacing * kTextOversampling);
  return font;
}

}  // namespace tavi
