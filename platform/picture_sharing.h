#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include "base/channel.h"
#include "base/result.h"
#include "base/task.h"

namespace tavi::platform {

class Launcher;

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
};

// The clipboard's picture is set by the host, over `host`'s channel of channels::clipboard_image.
std::unique_ptr<PictureSharing> systemPictureSharing(Messenger host, Launcher& launcher);

}  // namespace tavi::platform
