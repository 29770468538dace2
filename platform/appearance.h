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

struct AppearanceOptions {
  // Waits briefly for the desktop's colours as it is made, so that a first frame drawn with them is right. Otherwise
  // the desktop is asked after the program's first frame (base/first_frame.h), and its answers come as changes.
  bool knownAtOnce = true;
};

std::unique_ptr<Appearance> systemAppearance(AppearanceOptions options = {});

}  // namespace tavi::platform
