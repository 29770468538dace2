#include "base/trimmed_length.h"

#include <QTextBoundaryFinder>

#include <algorithm>

#include "base/text.h"

namespace tavi {
namespace {

// Neither splits a surrogate pair: two emoji often share their first unit.
qsizetype commonPrefix(QStringView a, QStringView b) {
  const qsizetype length = std::ranges::mismatch(a, b).in1 - a.begin();
  return length - (length > 0 && a[length - 1].isHighSurrogate());
}

qsizetype commonSuffix(QStringView a, QStringView b) {
  const qsizetype length = std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend()).first - a.rbegin();
  return length - (length > 0 && a[a.size() - length].isLowSurrogate());
}

}  // namespace

qsizetype trimmedLength(QStringView text) { return trim(text).size(); }

LimitedEdit limitTrimmedLength(const QString& before, const QString& after, qsizetype maxLength) {
  if (trimmedLength(after) <= std::max(maxLength, trimmedLength(before)))
    return {LimitedEdit::Outcome::accepted, after};

  const QString prefix = after.first(commonPrefix(before, after));
  const QString rest = after.sliced(prefix.size());
  const QString suffix = rest.last(commonSuffix(QStringView(before).sliced(prefix.size()), rest));
  const QString inserted = rest.chopped(suffix.size());
  const auto keeping = [&](qsizetype length) -> QString { return prefix + inserted.first(length) + suffix; };

  qsizetype kept = 0;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, inserted);
  while (characters.toNextBoundary() > 0 && trimmedLength(keeping(characters.position())) <= maxLength) {
    kept = characters.position();
  }
  if (kept == 0) return {LimitedEdit::Outcome::refused, before};
  return {LimitedEdit::Outcome::cut, keeping(kept), prefix.size() + kept};
}

}  // namespace tavi
