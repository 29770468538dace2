#include "app/desktop/app_lock.h"
#include "app/shell/start/recovery_gate.h"
#include "app/shell/testing/launch_rig.h"
#include "app/store/opening/cipher_key.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::Each;
using testing::ElementsAre;

const Finder kShell = byKey("rail-check-in");

// A Keychain that, like the desktop's, has begun to read the journal's key as it was made.
struct KeychainReadingAhead final : platform::SecretStore {
  Task<Result<std::optional<QString>>> read(QString name) override { return items.read(name); }
  Task<Result<>> write(QString name, QString value) override { return items.write(name, value); }
  Task<Result<>> remove(QString name) override { return items.remove(name); }
  std::function<std::optional<QString>()> readAhead(const QString& name) const override {
    if (name != kTaviStoreCipherKey) return {};
    return [this, key = items.items.at(name)] {
      if (std::this_thread::get_id() != main) ++askedOnAThread;
      return key;
    };
  }
  platform::FakeSecretStore items;
  const std::thread::id main = std::this_thread::get_id();
  mutable std::atomic<int> askedOnAThread = 0;
};

void saveInBothThemes(LaunchRig& rig, UiDriver& ui, const QString& name) {
  for (const bool dark : {true, false}) {
    rig.appearance.settings.set({.dark = dark});
    ui.settle();
    ui.saveScreenshot(fmt("gate-{}-{}", name, dark ? "dark" : "light"));
  }
}

TEST(Launch, ASecondCopyTouchesNothing) {
  LaunchRig rig;
  const InstanceLock first = acquireInstanceLock();
  UiDriver& ui = rig.launch();
  EXPECT_TRUE(ui.has("Tavi is already running"));
  EXPECT_THAT(*listFolder(storeDirectory()), ElementsAre("instance.lock"));
  EXPECT_TRUE(rig.secrets.items.empty());
  EXPECT_TRUE(rig.sent("setEnabled").empty()) << "Without a menu-bar item, closing the window quits";
  saveInBothThemes(rig, ui, "already-running");
}

// The app's folders are kept private, also where an older copy or the user made them open to others.
TEST(Launch, MakesTheAppsFoldersPrivate) {
  LaunchRig rig;
  for (const QString& folder : {homeDirectory(), storeDirectory()})
    ASSERT_TRUE(createFolder(folder) && setFileMode(folder, 0755));
  const InstanceLock lock = acquireInstanceLock();
  for (const QString& folder : {homeDirectory(), storeDirectory()}) EXPECT_EQ(fileStatus(folder)->mode, 0700) << folder;
}

// Whether the gates begin the opening or the program did before the App.
TEST(Launch, OpensTheJournalAheadOnlyOnceNoOtherCopyHoldsIt) {
  for (const bool openedAhead : {false, true}) {
    LaunchRig rig;
    rig.onboard();
    KeychainReadingAhead keychain;
    keychain.items.items = rig.secrets.items;
    {
      const InstanceLock first = acquireInstanceLock();
      const QStringList files = *listFolder(storeDirectory());
      EXPECT_TRUE(rig.launchWith(keychain, openedAhead).has("Tavi is already running")) << openedAhead;
      EXPECT_EQ(keychain.askedOnAThread, 0) << openedAhead;
      EXPECT_EQ(*listFolder(storeDirectory()), files) << openedAhead;
      rig.quit();
    }
    EXPECT_TRUE(rig.launchWith(keychain, openedAhead).has(kShell)) << openedAhead;
    EXPECT_EQ(keychain.askedOnAThread, 1) << openedAhead;
  }
}

TEST(Launch, TheRecoveryKeyLeadsIntoTheApp) {
  LaunchRig rig;
  rig.onboard();
  const RecoveryKeyService service(rig.secrets, rig.clock);
  const QString key = *waitFor(service.exportKey());
  rig.secrets.items.erase(kTaviStoreCipherKey);

  UiDriver& ui = rig.launch();
  EXPECT_FALSE(ui.isEnabled("Open my journal"));
  ui.enterText(byLabel("Recovery Key"), "not a key");
  ui.press(Qt::Key_Return);
  rig.settle();
  EXPECT_TRUE(ui.has(byTextPart("That doesn't read as a Recovery Key")));
  saveInBothThemes(rig, ui, "recovery");

  ui.enterText(byLabel("Recovery Key"), key.toLower().remove('-'));
  ui.tap("Open my journal");
  rig.settle();
  EXPECT_TRUE(ui.has(kShell));
}

TEST(Launch, StartingFreshAsksFirst) {
  LaunchRig rig;
  rig.onboard();
  rig.secrets.items.erase(kTaviStoreCipherKey);
  const QByteArray sealed = *readFile(StorePaths().database());

  UiDriver& ui = rig.launch();
  EXPECT_TRUE(ui.has(RecoveryGate::kNoRecoveryKey));
  saveInBothThemes(rig, ui, "no-recovery-key");
  for (const char* button : {"Check again", "Start fresh on this Mac", "Keep waiting", "Start fresh on this Mac"}) {
    ui.tap(button);
    rig.settle();
  }
  EXPECT_TRUE(*readFile(StorePaths().database()) == sealed);

  ui.tap("Delete and start fresh");
  rig.settle();
  EXPECT_FALSE(ui.has(RecoveryGate::kHeading));
  EXPECT_TRUE(rig.secrets.items.contains(kTaviStoreCipherKey));
  EXPECT_THAT(rig.sent("setEnabled"), ElementsAre(Json(true)));
}

TEST(Launch, AnUnreachableKeychainLocksTheJournal) {
  LaunchRig rig;
  rig.onboard();
  rig.secrets.failReads = true;
  UiDriver& ui = rig.launch();
  saveInBothThemes(rig, ui, "journal-locked");
  ui.tap("Show the file");
  ui.tap("Quit");
  EXPECT_THAT(rig.launcher.opened, ElementsAre(StorePaths().database()));
  EXPECT_EQ(rig.quits, 1);
}

TEST(Launch, GoesOnAfterTellingOfAJournalThatWasSetAside) {
  LaunchRig rig;
  rig.onboard();
  ASSERT_TRUE(writeFileAtomically(StorePaths().database(), QByteArray(8192, 'x')));
  UiDriver& ui = rig.launch();
  EXPECT_TRUE(ui.has("Your local data couldn't be read"));
  EXPECT_TRUE(rig.sent("setEnabled").empty());
  saveInBothThemes(rig, ui, "set-aside");
  ui.tap("Continue");
  rig.settle();
  EXPECT_THAT(rig.sent("setEnabled"), ElementsAre(Json(true)));
}

TEST(Launch, SaysWhatFailedWhenTheRecordsCannotBeRead) {
  LaunchRig rig;
  rig.prepareJournal([](WorkRecordRepository& journal) {
    ASSERT_TRUE(journal.store().db().execute("ALTER TABLE notices RENAME COLUMN id TO damaged"));
    ASSERT_TRUE(journal.store().db().execute("ALTER TABLE check_ins RENAME COLUMN id TO damaged"));
  });
  UiDriver& ui = rig.launch();
  EXPECT_TRUE(ui.has("Tavi couldn't start"));
  EXPECT_TRUE(ui.has(byTextPart("no such column")));
  EXPECT_TRUE(rig.sent("setEnabled").empty());
  saveInBothThemes(rig, ui, "boot-failure");
}

TEST(Launch, SaysWhatFailedWhenAStepThrows) {
  struct ThrowingKeychain final : platform::SecretStore {
    Task<Result<std::optional<QString>>> read(QString) override { throw std::runtime_error("Out of order"); }
    Task<Result<>> write(QString, QString) override { co_return {}; }
    Task<Result<>> remove(QString) override { co_return {}; }
  } keychain;
  LaunchRig rig;
  EXPECT_TRUE(rig.launchWith(keychain).has("Out of order"));
}

TEST(AppLockAtLaunch, KeepsTheJournalFromWindowAndMenuBarUntilItIsOpened) {
  LaunchRig rig;
  rig.onboard();
  rig.prepareJournal([&](WorkRecordRepository& journal) {
    journal.settings().setValue("gauges_hud_visible", true);
    ASSERT_TRUE(journal.write(kinds::kSessionIntentions, {rig.clock.today(), "Ship the parser", rig.clock.now()}));
  });
  rig.secrets.items[AppLock::kItemName] = "true";
  rig.authenticator.answer = platform::Authentication::refused;
  rig.onFrame = [](const UiDriver& ui) { EXPECT_FALSE(ui.has(kShell)); };

  UiDriver& ui = rig.launch();
  EXPECT_EQ(rig.authenticator.attempts, 1);
  rig.menuCalls("checkIn");
  rig.menuCalls("openFullCheckIn", R"({"x": 3, "y": 4})"_json);
  EXPECT_THAT(ui.texts(), ElementsAre("Korvia Tavi is locked", "Unlock with Touch ID"));
  EXPECT_THAT(rig.sent("setDayState"), Each(Json()));
  EXPECT_TRUE(rig.sent("updateGauges").empty());
  saveInBothThemes(rig, ui, "app-lock");

  rig.onFrame = nullptr;
  rig.authenticator.answer = platform::Authentication::granted;
  ui.tap("Unlock with Touch ID");
  rig.settle();
  EXPECT_TRUE(ui.has(kShell));
  EXPECT_TRUE(rig.sent("setDayState").back().members().contains("state"));
  EXPECT_FALSE(rig.sent("updateGauges").empty());
  EXPECT_THAT(rig.sent("setResizeLocked"), ElementsAre(R"({"locked": true})"_json, R"({"locked": false})"_json));
}

TEST(AppLockAtLaunch, ASwitchThatAnswersLateStillKeepsTheJournalBack) {
  // The journal opens and the services start while the switch is still being read.
  struct SlowSwitchKeychain final : platform::SecretStore {
    Task<Result<std::optional<QString>>> read(QString name) override {
      if (name != AppLock::kItemName) co_return co_await items.read(name);
      co_return co_await answer.future();
    }
    Task<Result<>> write(QString name, QString value) override { return items.write(name, value); }
    Task<Result<>> remove(QString name) override { return items.remove(name); }
    platform::FakeSecretStore items;
    Promise<Result<std::optional<QString>>> answer;
  } keychain;
  LaunchRig rig;
  rig.onboard();
  keychain.items.items = rig.secrets.items;
  rig.authenticator.answer = platform::Authentication::refused;
  rig.onFrame = [](const UiDriver& ui) { EXPECT_FALSE(ui.has(kShell)); };

  UiDriver& ui = rig.launchWith(keychain);
  EXPECT_FALSE(ui.has(kShell));
  EXPECT_EQ(rig.authenticator.attempts, 0);
  keychain.answer.resolve(std::optional<QString>("true"));
  rig.settle();
  EXPECT_EQ(rig.authenticator.attempts, 1);
  EXPECT_TRUE(ui.has("Korvia Tavi is locked"));
}

TEST(AppLockAtLaunch, IsOnOnlyForTheExactWord) {
  LaunchRig rig;
  rig.onboard();
  rig.secrets.items[AppLock::kItemName] = "TRUE";
  EXPECT_TRUE(rig.launch().has(kShell));
}

}  // namespace
}  // namespace tavi
