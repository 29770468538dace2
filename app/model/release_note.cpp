#include "app/model/release_note.h"

#include <QList>
#include <QStringView>

#include "base/text.h"

namespace tavi {
namespace {

// Two or more dot-separated groups of the digits 0 to 9. (Read by hand: a pattern's compiling would be most of a
// parse made once, on the way to the first frame.)
bool isVersionHeading(QStringView rest) {
  int groups = 0;
  qsizetype digits = 0;
  for (const QChar c : rest) {
    if (c >= u'0' && c <= u'9') {
      ++digits;
    } else if (c == u'.' && digits > 0) {
      ++groups;
      digits = 0;
    } else {
      return false;
    }
  }
  return digits > 0 && groups >= 1;
}

// The lines of a text, whether they end in CR LF, CR or LF.
QList<QStringView> linesOf(const QString& text) {
  QList<QStringView> lines;
  qsizetype start = 0;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (text[at] != u'\r' && text[at] != u'\n') continue;
    lines.append(QStringView(text).sliced(start, at - start));
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
    start = at + 1;
  }
  lines.append(QStringView(text).sliced(start));
  return lines;
}

}  // namespace

std::optional<ReleaseNote> parseReleaseNotes(const QString& markdown, const QString& version) {
  const QString wanted = trim(version);
  bool inSection = false;
  bool found = false;
  QStringList items;
  for (const QStringView line : linesOf(markdown)) {
    if (line.startsWith(u"## ") && isVersionHeading(trim(line.mid(3)))) {
      if (inSection) break;
      inSection = trim(line.mid(3)) == wanted;
      found = found || inSection;
      continue;
    }
    if (!inSection) continue;
    if (line.startsWith(u"- ")) {
      items.append(trim(line.mid(2)));
    } else if (const QString text = trim(line); !text.isEmpty() && !items.isEmpty()) {
      items.last() += ' ' + text;
    }
  }
  if (!found || items.isEmpty()) return std::nullopt;
  return ReleaseNote{wanted, items};
}

}  // namespace tavi
