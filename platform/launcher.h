#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "base/task.h"

namespace tavi::platform {

// Hands links and files to the rest of the desktop, and asks the user for files. Main thread only.
class Launcher {
 public:
  virtual ~Launcher() = default;

  // Each is false when nothing on this desktop took it.
  virtual bool openUrl(const QString& url) = 0;
  virtual bool openTerminal() = 0;
  virtual Task<bool> revealFile(QString path) = 0;

  // The chosen path, or nothing when the user cancelled. `filter` reads like "Backups (*.json)".
  virtual Task<std::optional<QString>> chooseFileToOpen(QString title, QString filter) = 0;
  virtual Task<std::optional<QString>> chooseFileToSave(QString title, QString suggestedName) = 0;
  virtual Task<std::optional<QString>> chooseFolder(QString title) = 0;
};

std::unique_ptr<Launcher> systemLauncher();

}  // namespace tavi::platform
