#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "base/channel.h"
#include "base/result.h"
#include "base/task.h"

namespace tavi::platform {

class Launcher;

// A file to hand on, held in memory.
struct SharedFile {
  QByteArray bytes;
  QString mimeType;
  QString name;
};

enum class ShareStatus { success, dismissed };

struct FilesShared {
  ShareStatus status = ShareStatus::dismissed;
  QString folder;           // Where they went, when they did.
  bool linkCopied = false;  // The text is on the clipboard.
};

// Where a picture or a link that the user shares can go. No desktop here has a share sheet, so the app's own sheet
// offers these. Main thread only.
class PictureSharing {
 public:
  virtual ~PictureSharing() = default;

  // False when the clipboard did not take the picture.
  virtual Task<bool> copyImage(QByteArray png) = 0;
  virtual void copyText(const QString& text) = 0;
  // Asks where, then writes a temporary file beside that place and renames it, so that no half-written picture is
  // ever left there. The path written, or nothing when the user cancelled.
  virtual Task<Result<std::optional<QString>>> saveImage(QByteArray png, QString suggestedName) = 0;
  // Asks where to keep the files, under their own names, and writes each through a temporary file and a rename; then
  // puts `text`, when there is one, on the clipboard. Success only when every file was written; an error names the
  // first that was not, and those before it stay.
  virtual Task<Result<FilesShared>> shareFiles(std::vector<SharedFile> files, QString text) = 0;
};

// The clipboard's picture is set by the host, over `host`'s channel of channels::clipboard_image. Files are saved
// through the desktop portal's file chooser, or where no portal answers, into a folder that the user picks.
std::unique_ptr<PictureSharing> systemPictureSharing(Messenger host, Launcher& launcher);

}  // namespace tavi::platform
