#include <dlfcn.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDirIterator>

#include <future>

#include "app/store/open_journal_store.h"
#include "app/store/opening/cipher_key.h"
#include "app/store/recovery/recovery_key_service.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "platform/linux/keyring_secret_store.h"

// Against a real Secret Service.
namespace tavi {
namespace {

class KeyringTest : public testing::Test {
 protected:
  Result<std::optional<QString>> read(const char* name) { return waitFor(secrets_.read(name)); }
  StoreOpened open() { return *waitFor(openJournalStore(secrets_, systemClock())); }

  platform::KeyringSecretStore secrets_;
};

TEST_F(KeyringTest, KeepsReplacesAndRemovesAnItem) {
  EXPECT_EQ(*read("kToken"), std::nullopt);
  for (const char* value : {"first", "zwölf"}) {
    ASSERT_TRUE(waitFor(secrets_.write("kToken", value)));
    EXPECT_EQ(*read("kToken"), value);
  }
  EXPECT_TRUE(waitFor(secrets_.remove("kToken")));
  EXPECT_TRUE(waitFor(secrets_.remove("kToken")));
  EXPECT_EQ(*read("kToken"), std::nullopt);
}

// The start waits for this read, and opening QtKeychain, or the library that it loads for its first job, takes longer
// than the read.
TEST_F(KeyringTest, ReadsAnUnlockedItemFromTheServiceItself) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // The read runs in a fresh copy of this program.
  if (!qEnvironmentVariableIsSet("TAVI_TEST_ITEM_WRITTEN")) ASSERT_TRUE(waitFor(secrets_.write("kToken", "zwölf")));
  const ScopedEnvironment written("TAVI_TEST_ITEM_WRITTEN", "1");
  const auto readsAlone = [this] {
    const auto value = read("kToken");
    return value && *value == std::optional<QString>("zwölf") && !dlopen("libsecret-1.so.0", RTLD_LAZY | RTLD_NOLOAD) &&
           !dlopen("libtavi_keychain.so", RTLD_LAZY | RTLD_NOLOAD);
  };
  EXPECT_EXIT(std::_Exit(readsAlone() ? 0 : 1), testing::ExitedWithCode(0), "");
  EXPECT_TRUE(waitFor(secrets_.remove("kToken")));
}

// Reads at once share the session that the first opened, or that the store opened as it was made, and so do the reads
// that follow.
TEST_F(KeyringTest, ReadsManyItemsAtOnceAndAfterwards) {
  const std::vector<std::pair<QString, QString>> items{{"kToken", "first"}, {"kOther", "zwölf"}, {"kNone", ""}};
  for (const auto& [name, value] : items) {
    if (!value.isEmpty()) ASSERT_TRUE(waitFor(secrets_.write(name, value)));
  }
  for (const bool opensAhead : {false, true}) {
    platform::KeyringSecretStore store({.opensSessionAhead = opensAhead});
    for (int round = 0; round < 2; ++round) {
      TaskScope reads;
      std::vector<Future<Result<std::optional<QString>>>> answers;
      for (const auto& [name, value] : items) answers.push_back(reads.share(store.read(name)));
      for (size_t i = 0; i < items.size(); ++i) {
        const auto& [name, value] = items[i];
        EXPECT_EQ(*waitFor(answers[i]), value.isEmpty() ? std::nullopt : std::optional(value))
            << name.toStdString() << (opensAhead ? " opened ahead" : "") << " in round " << round;
      }
    }
  }
  for (const auto& [name, value] : items) EXPECT_TRUE(waitFor(secrets_.remove(name)));
}

// The reads begun as a store is made serve only that store's first read of each item, and none after a write of it.
TEST_F(KeyringTest, AReadAheadServesOnlyTheFirstReadOfAnUnchangedItem) {
  ASSERT_TRUE(waitFor(secrets_.write("kToken", "first")));
  const platform::KeyringOptions ahead{.opensSessionAhead = true, .readsAhead = {"kToken", "kNone"}};
  {
    platform::KeyringSecretStore store(ahead);
    // Also waited for on another thread, without taking the answer from the first read.
    EXPECT_EQ(std::async(std::launch::async, store.readAhead("kToken")).get(), "first");
    EXPECT_EQ(store.readAhead("kNone")(), std::nullopt);
    EXPECT_FALSE(store.readAhead("kOther"));
    EXPECT_EQ(*waitFor(store.read("kToken")), "first");
    EXPECT_FALSE(store.readAhead("kToken"));
    EXPECT_EQ(*waitFor(store.read("kNone")), std::nullopt);
    ASSERT_TRUE(waitFor(secrets_.write("kToken", "second")));
    EXPECT_EQ(*waitFor(store.read("kToken")), "second");
  }
  platform::KeyringSecretStore store(ahead);
  EXPECT_EQ(*waitFor(store.read("kNone")), std::nullopt);  // Read ahead after the other, which has its answer now.
  ASSERT_TRUE(waitFor(store.write("kToken", "third")));
  EXPECT_EQ(*waitFor(store.read("kToken")), "third");
  EXPECT_TRUE(waitFor(store.remove("kToken")));
}

TEST_F(KeyringTest, IsUnavailableWithoutABus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  EXPECT_EXIT(std::_Exit(read("kToken") || waitFor(secrets_.write("kToken", "x"))), testing::ExitedWithCode(0), "");
}

TEST_F(KeyringTest, TheJournalIsPrivateFromItsFirstOpenAndComesBackWithTheRecoveryKey) {
  const StorePaths paths;
  const RecoveryKeyService recovery(secrets_, systemClock());
  StoreOpened repository = open();
  ASSERT_TRUE(repository->store().writeStartingModel({}));
  ASSERT_TRUE(repository->settings().setValue("seen", true));
  const QString recoveryKey = *waitFor(recovery.exportKey());

  EXPECT_EQ((*readJsonFile(paths.launchLog()))["keyOutcome"], "minted");
  EXPECT_FALSE(readFile(paths.database())->startsWith("SQLite format 3"));
  EXPECT_EQ(fileStatus(paths.folder)->mode, 0700);
  for (const QString& name : *listFolder(paths.folder))
    EXPECT_EQ(fileStatus(paths.folder + '/' + name)->mode, 0600) << name;
  const QByteArray key = read(kTaviStoreCipherKey)->value().toLatin1();
  for (QDirIterator files(userHomeDirectory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
       files.hasNext();) {
    const QByteArray bytes = *readFile(files.next());
    EXPECT_FALSE(bytes.contains(key) || bytes.contains(QByteArray::fromHex(key))) << files.filePath();
  }

  repository.reset();
  ASSERT_TRUE(waitFor(secrets_.remove(kTaviStoreCipherKey)));
  EXPECT_EQ(waitFor(checkJournalKey(secrets_)), paths.folder);
  EXPECT_EQ(*waitFor(recovery.restore(RecoveryKey::generate().format())), RecoveryRestoreOutcome::wrongKey);
  EXPECT_EQ(*waitFor(recovery.restore(recoveryKey)), RecoveryRestoreOutcome::restored);
  EXPECT_TRUE(*open()->store().readStartingModel());
}

// Last, since nobody is there to unlock the keyring again.
TEST_F(KeyringTest, ALockedKeyringIsUnavailableAndNotEmpty) {
  ASSERT_TRUE(waitFor(secrets_.write("kToken", "secret")));
  auto lock = QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                             "org.freedesktop.Secret.Service", "Lock");
  lock << QVariant::fromValue(QList{QDBusObjectPath("/org/freedesktop/secrets/aliases/default")});
  ASSERT_EQ(QDBusConnection::sessionBus().call(lock).type(), QDBusMessage::ReplyMessage);

  EXPECT_FALSE(read("kToken"));
  EXPECT_FALSE(waitFor(secrets_.write("kToken", "other")));
  EXPECT_FALSE(waitFor(secrets_.remove("kToken")));
}

}  // namespace
}  // namespace tavi
