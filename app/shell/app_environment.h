#pragma once

#include "app/account/account_config.h"
#include "app/state/live_dependencies.h"
#include "platform/appearance.h"
#include "platform/authenticator.h"
#include "platform/launcher.h"
#include "platform/secret_store.h"

namespace tavi {

// All that the App uses of the world apart from its host and its files. What it refers to outlives the launch.
struct AppEnvironment {
  Clock& clock;
  platform::SecretStore& secrets;
  platform::Launcher& launcher;
  platform::Authenticator& authenticator;
  const platform::Appearance& appearance;
  WatchedDesktop watched;
  const ValueNotifier<bool>& inForeground;
  Callback quit;
  AccountConfig accountConfig = AccountConfig::fromServiceSettings();
};

}  // namespace tavi
