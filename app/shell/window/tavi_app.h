#pragma once

#include "ui/core/widget.h"

namespace tavi {

class AppServices;

// The root of the running app: the lock screen, onboarding or the shell, under the user's theme and the scopes that
// screens and their dialogs look for.
struct TaviApp {
  AppServices& services;

  Widget build(Context& context) const;
};

}  // namespace tavi
