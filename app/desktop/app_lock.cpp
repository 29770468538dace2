#include "app/desktop/app_lock.h"

namespace tavi {

Task<bool> AppLock::isEnabledIn(platform::SecretStore& secrets) {
  const auto stored = co_await secrets.read(kItemName);
  co_return stored && *stored == "true";
}

Task<Result<>> AppLock::setEnabled(bool enabled) {
  if (enabled && co_await unlockWithBiometrics() != platform::Authentication::granted) {
    co_return Error{"The lock stays off, because the system couldn't confirm that it's you."};
  }
  if (!co_await secrets_.write(kItemName, enabled ? "true" : "false")) {
    co_return Error{"The Keychain couldn't be reached, so the lock wasn't changed."};
  }
  co_return {};
}

}  // namespace tavi
