#pragma once

#include "base/channel.h"

namespace tavi {

// The host's main window. Its defaults hold until the host has answered, and for good if it never does.
class WindowControlClient {
 public:
  explicit WindowControlClient(Messenger messenger);

  // On at first: every desktop so far says so, and starting otherwise would make the first frames flicker.
  const ValueNotifier<bool>& reduceTransparency() const { return reduceTransparency_; }

  // Sends nothing while `locked` is what the host has already taken, whatever the height.
  void setWindowResizeLocked(bool locked, std::optional<double> targetHeight = {});

 private:
  Task<> sendResizeLock(bool locked, std::optional<double> targetHeight);

  ValueNotifier<bool> reduceTransparency_{true};
  std::optional<bool> lastResizeLocked_;
  MethodChannel channel_;
  TaskScope tasks_;
};

// Whether the user's login session is the one on the screen.
class SessionActivityClient {
 public:
  explicit SessionActivityClient(Messenger messenger);

  const ValueNotifier<bool>& active() const { return active_; }

 private:
  ValueNotifier<bool> active_{true};
  MethodChannel channel_;
  TaskScope tasks_;
};

}  // namespace tavi
