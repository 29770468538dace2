#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavi::platform {

// A running watch; destroying it ends the reports. It must not be destroyed from inside its own callback.
class FolderWatch {
 public:
  virtual ~FolderWatch() = default;

  // False once changes may have gone unreported: the root went away, or the system dropped events. The owner then
  // starts a new watch and looks at the folder itself.
  virtual bool isIntact() const = 0;
};

// Reports files that are created, written, moved or deleted under a folder, on the main thread.
class FolderWatcher {
 public:
  using OnChange = std::function<void(const QString& relativePath)>;

  virtual ~FolderWatcher() = default;

  // Follows `root` and the folders up to `maxDepth` levels below it (all, when absent), including those that appear
  // later, whose files are reported as changed. Null when `root` cannot be watched.
  virtual std::unique_ptr<FolderWatch> watch(const QString& root, std::optional<int> maxDepth, OnChange onChange) = 0;
};

std::unique_ptr<FolderWatcher> systemFolderWatcher();

}  // namespace tavi::platform
