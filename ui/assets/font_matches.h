#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Qt makes each font engine on a fontconfig substitution and match of its face at its pixel size, which cost the thread
// that asks about a third of a millisecond, a dozen times over in the first frame. While the cache is on, the answers
// to the questions that the last start's first frame asked are worked out ahead on another thread, and Qt's calls find
// them. Only the very same question is answered from it (the same pattern, value for value, under the same
// configuration and the same fonts), with fontconfig's own answer to it, so what Qt gets is what it would have got.
namespace tavi {

// A face at a pixel size, as Qt asks for it.
struct FontQuestion {
  QByteArray family;
  QByteArray file;
  int index = 0;
  double pixelSize = 0;

  bool operator==(const FontQuestion&) const = default;
};

namespace font_matches {

// Turns the cache on, and notes from now on the questions that the calling thread asks.
void start();

// Works fontconfig's answers out on the calling thread and keeps them, until the cache ends.
void answerAhead(const std::vector<FontQuestion>& questions);

// The noted thread's questions so far, in the order it asked them.
std::vector<FontQuestion> asked();

// Forgets the answers, and leaves every call to fontconfig from then on.
void end();

// How many of Qt's calls were answered from the cache.
struct Answered {
  int substitutions = 0;
  int matches = 0;
};
Answered answered();

}  // namespace font_matches

// The questions as a file keeps them, one a line. Those that cannot be read are left out.
std::vector<FontQuestion> readFontQuestions(const QString& path);
bool writeFontQuestions(const QString& path, const std::vector<FontQuestion>& questions);

}  // namespace tavi
