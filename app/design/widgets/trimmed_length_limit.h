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

}  // namespace tavi
