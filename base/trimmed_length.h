#pragma once

#include <QString>

// The input rule of a field whose text may not be longer than a limit once it is trimmed.
namespace tavi {

// In UTF-16 units.
qsizetype trimmedLength(QStringView text);

struct LimitedEdit {
  enum class Outcome {
    accepted,  // Keep the new text and selection.
    refused,   // Keep the old ones.
    cut,       // Show `text`, with the caret at `caret`.
  };

  Outcome outcome;
  QString text;
  qsizetype caret = 0;
};

// An edit that does not lengthen the text always passes, so one that is over the limit can still be shortened. Of an
// insertion that would go over, the whole characters that fit are kept.
LimitedEdit limitTrimmedLength(const QString& before, const QString& after, qsizetype maxLength);

}  // namespace tavi
