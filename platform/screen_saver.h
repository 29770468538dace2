#pragma once

#include <memory>

#include "base/result.h"
#include "base/task.h"

namespace tavi::platform {

class ScreenSaver {
 public:
  virtual ~ScreenSaver() = default;

  // Fails when the desktop has none, or will not start it.
  virtual Task<Result<>> start() = 0;
  // Whether the desktop has one that `start` could reach. Asking starts nothing.
  virtual Task<bool> isAvailable() = 0;
};

std::unique_ptr<ScreenSaver> systemScreenSaver();

}  // namespace tavi::platform
