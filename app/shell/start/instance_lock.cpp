#include "app/shell/start/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "base/paths.h"

namespace tavi {

InstanceLock acquireInstanceLock() {
  if (!createFolder(storeDirectory())) return {};
  // Private as the folders that it makes are, also where they were made before it.
  for (const QString& folder : {homeDirectory(), storeDirectory()})
    std::ignore = setFileMode(folder, kPrivateFolderMode);
  Result<FileDescriptor> file =
      FileDescriptor::open(storeDirectory() + "/instance.lock", O_WRONLY | O_APPEND | O_CREAT);
  if (!file) return {};
  if (flock(file->get(), LOCK_EX | LOCK_NB) != 0) return {.heldByAnotherCopy = errno == EWOULDBLOCK};
  return {.file = *std::move(file)};
}

}  // namespace tavi
