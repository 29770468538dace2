#pragma once

#include "base/trimmed_length.h"

namespace tavi {

// A `TextField` filter that keeps the text within a length once it is trimmed.
struct TrimmedLengthLimit {
  qsizetype maxLength = 0;

  QString operator()(const QString& before, const QString& after) const {
    const LimitedEdit edit = limitTrimmedLength(before, after, maxLength);
    if (edit.outcome == LimitedEdit::Outcome::cut) return edit.text;
    return edit.outcome == LimitedEdit::Outcome::accepted ? after : before;
  }
};

// The helper line of a field with a limit: "150 of 160" once its text comes within a fifth of the limit, else empty.
inline QString lengthCounter(const QString& text, qsizetype limit) {
  return limit > 0 && text.size() * 5 >= limit * 4 ? QString("%1 of %2").arg(text.size()).arg(limit) : QString();
}

}  // namespace tavi
