#include "app/shell/start/release_notes.h"

#include "base/version.h"
#include "ui/assets/embed.h"

TAVI_EMBED(release_notes, "RELEASE_NOTES.md")

namespace tavi {

std::optional<ReleaseNote> loadCurrentReleaseNote() {
  const QString version = appVersion();
  if (version.isEmpty()) return std::nullopt;
  return parseReleaseNotes(QString::fromUtf8(TAVI_EMBEDDED(release_notes)), version);
}

}  // namespace tavi
