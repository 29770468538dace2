#include "app/model/release_note.h"

#include <QRegularExpression>

#include "base/text.h"

namespace tavi {
namespace {

// Two or more dot-separated groups of digits.
bool isVersionHeading(QStringView rest) {
  static const QRegularExpression kVersion(R"(\A\d+(\.\d+)+\z)");
  return kVersion.match(rest).hasMatch();
}

}  // namespace

std::optional<ReleaseNote> parseReleaseNotes(const QString& markdown, const QString& version) {
  static const QRegularExpression kLineEnd("\r\n|\r|\n");
  const QString wanted = trim(version);
  bool inSection = false;
  bool found = false;
  QStringList items;
  for (const QString& line : markdown.split(kLineEnd)) {
    if (line.startsWith(u"## ") && isVersionHeading(trim(QStringView(line).mid(3)))) {
      if (inSection) break;
      inSection = trim(QStringView(line).mid(3)) == wanted;
      found = found || inSection;
      continue;
    }
    if (!inSection) continue;
    if (line.startsWith(u"- ")) {
      items.append(trim(QStringView(line).mid(2)));
    } else if (const QString text = trim(line); !text.isEmpty() && !items.isEmpty()) {
      items.last() += ' ' + text;
    }
  }
  if (!found || items.isEmpty()) return std::nullopt;
  return ReleaseNote{wanted, items};
}

}  // namespace tavi
