#pragma once

#include <optional>

#include "app/account/account_services.h"
#include "app/store/model_store_file.h"
#include "base/testing/fake_clock.h"
#include "base/testing/scratch.h"
#include "platform/testing/fake_secret_store.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {

// The real account services over a fake backend, Keychain and clock and a scratch settings file. Usage events go to
// the backend's "/batch/" once allowed. A call that loses its connection waits on the clock before its second try.
struct AccountRig {
  AccountRig() { restart(); }

  // Builds the services anew from `config`, as the next launch would.
  void restart() { account.emplace(settings, secrets, appSide, clock, config); }

  // The browser's part of a sign-in as the provider's current subject.
  SignInPrompts browserPrompts();
  // Links the provider's current subject.
  AccountLinkOutcome signIn();

  std::optional<QString> keychainItem(SessionKey key) const;

  FakeClock clock;
  FakeBackend backend;
  FakeIdentityProvider& provider = backend.identityProvider();
  platform::FakeSecretStore secrets;
  ScratchFolder folder;
  ModelStoreFile settings = *ModelStoreFile::read(folder.path("settings/model_store.json"));
  std::pair<Messenger, Messenger> messengers = Messenger::connectedPair();
  Messenger& hostSide = messengers.first;
  Messenger& appSide = messengers.second;
  AccountConfig config{.apiBaseUrl = backend.url(),
                       .identityUrl = provider.url(),
                       .identityClientId = "0123456789abcdef0123456789abcdef",
                       .signInPort = 0,
                       .webAppHost = "app.example.test",
                       .researchShareCode = "LAB1",
                       .analyticsUrl = backend.url(),
                       .analyticsKey = "project-key"};
  std::optional<AccountServices> account;
};

}  // namespace tavi
