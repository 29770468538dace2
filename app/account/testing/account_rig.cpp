#include "app/account/testing/account_rig.h"

#include "base/testing/event_loop.h"

namespace tavi {

SignInPrompts AccountRig::browserPrompts() {
  return {.openBrowser = [this](const QString& url) { provider.openInBrowser(url); }};
}

AccountLinkOutcome AccountRig::signIn() { return waitFor(account->signIn.linkAccount(browserPrompts())); }

std::optional<QString> AccountRig::keychainItem(SessionKey key) const {
  const auto item = secrets.items.find(account->sessionStore.itemName(key));
  return item == secrets.items.end() ? std::nullopt : std::optional(item->second);
}

}  // namespace tavi
