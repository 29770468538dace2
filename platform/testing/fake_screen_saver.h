#pragma once

#include "platform/screen_saver.h"

namespace tavi::platform {

class FakeScreenSaver final : public ScreenSaver {
 public:
  Task<Result<>> start() override {
    if (!available) co_return Error{"No screen saver"};
    ++starts;
    co_return {};
  }
  Task<bool> isAvailable() override { co_return available; }

  bool available = true;
  int starts = 0;
};

}  // namespace tavi::platform
