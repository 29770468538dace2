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

std::unique_ptr<Appearance> systemAppearance();

}  // namespace tavi::platform
