#pragma once

#include <memory>

#include "base/notifier.h"

namespace tavi::platform {

struct AppearanceSettings {
  bool dark = false;
  bool reduceMotion = false;

  bool operator==(const AppearanceSettings&) const = default;
};

// The desktop's look, kept current: light and animated where it does not say. Main thread only.
class Appearance {
 public:
  virtual ~Appearance() = default;

  ValueNotifier<AppearanceSettings> settings;
};

// The desktop's colours asked for on a thread of its own, which may begin before the program has reached the display.
// Destroying it waits for the thread, whose questions each wait no longer than the first reading would.
class AppearanceReadAhead;
std::shared_ptr<AppearanceReadAhead> readAppearanceAhead();

struct AppearanceOptions {
  // Waits briefly for the desktop's colours as it is made, so that a first frame drawn with them is right. Otherwise
  // the desktop is asked after the program's first frame (base/first_frame.h), and its answers come as changes.
  bool knownAtOnce = true;
  // Answers that a reading known at once takes in place of asking; it asks for any that did not come.
  std::shared_ptr<AppearanceReadAhead> readAhead;
};

std::unique_ptr<Appearance> systemAppearance(AppearanceOptions options = {});

}  // namespace tavi::platform
