#include "app/account/context/context_connection.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "platform/linux/keyring_secret_store.h"

// Connected accounts against a real Secret Service.
namespace tavi {
namespace {

TEST(ContextAccountsInTheKeyring, KeepTheTokenThereAndOnlyTheLabelInTheSettingsFile) {
  const ScratchFolder folder;
  const QString path = folder.path("model_store.json");
  platform::KeyringSecretStore secrets;
  ModelStoreFile settings = *ModelStoreFile::read(path);
  ContextConnectionStore accounts(settings, secrets);
  waitFor(accounts.load());
  ASSERT_TRUE(waitFor(accounts.save({.providerId = "github", .id = "k1", .label = "Work", .token = "ghp_live4321"})));

  EXPECT_EQ(*waitFor(secrets.read("kCtxToken_github_k1")), "ghp_live4321");
  const QByteArray file = *readFile(path);
  EXPECT_TRUE(file.contains("Work"));
  EXPECT_FALSE(file.contains("ghp_live4321"));

  ModelStoreFile reread = *ModelStoreFile::read(path);
  ContextConnectionStore again(reread, secrets);
  waitFor(again.load());
  EXPECT_EQ(again.accounts("github").at(0).token, "ghp_live4321");
  ASSERT_TRUE(waitFor(again.remove("github", "k1")));
  EXPECT_EQ(*waitFor(secrets.read("kCtxToken_github_k1")), std::nullopt);
}

TEST(ContextAccountsInTheKeyring, AreNotStoredWithoutOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  EXPECT_EXIT(
      {
        const ScratchFolder folder;
        ModelStoreFile settings = *ModelStoreFile::read(folder.path("model_store.json"));
        platform::KeyringSecretStore secrets;
        ContextConnectionStore accounts(settings, secrets);
        const Result<> saved =
            waitFor(accounts.save({.providerId = "github", .id = "k2", .label = "Work", .token = "ghp_x"}));
        std::_Exit(!saved && accounts.accounts("github").empty() &&
                           !settings.valueOf(kContextConnectionsKey).toText().contains("k2")
                       ? 0
                       : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavi
