#pragma once

#include "platform/authenticator.h"
#include "platform/secret_store.h"

namespace tavi {

// The switch that has the user prove who they are at each launch. It is kept in the Keychain.
class AppLock {
 public:
  static constexpr char kItemName[] = "kBiometricEnable";

  AppLock(platform::SecretStore& secrets, platform::Authenticator& authenticator)
      : secrets_(secrets), authenticator_(authenticator) {}

  // Whether this desktop can ask for the proof.
  Task<bool> isAvailable() { return authenticator_.isAvailable(); }

  // A Keychain that cannot be read leaves it off.
  Task<bool> isEnabled() { return isEnabledIn(secrets_); }
  static Task<bool> isEnabledIn(platform::SecretStore& secrets);
  // Turning it on takes one successful proof first, so that nobody locks themselves out. An error is fit to show.
  Task<Result<>> setEnabled(bool enabled);

  Task<platform::Authentication> unlockWithBiometrics() { return authenticator_.authenticate(); }

 private:
  platform::SecretStore& secrets_;
  platform::Authenticator& authenticator_;
};

}  // namespace tavi
