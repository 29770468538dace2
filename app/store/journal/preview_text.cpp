#include "app/store/journal/preview_text.h"

#include "base/text.h"

namespace tavi {

QString previewText(const QString& text) {
  constexpr qsizetype kMaxLength = 140;
  const QString line = trim(text.left(text.indexOf('\n')));
  if (line.isEmpty()) return "(no text)";
  return line.size() > kMaxLength ? cutTo(line, kMaxLength) + "…" : line;
}

}  // namespace tavi
