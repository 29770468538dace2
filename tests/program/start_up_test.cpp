#include <signal.h>

#include <QDirIterator>

#include "app/desktop/app_lock.h"
#include "app/import/imported_history_reader.h"
#include "app/import/testing/agent_home.h"
#include "app/store/opening/cipher_key.h"
#include "app/store/store_paths.h"
#include "base/files.h"
#include "base/http_client.h"
#include "base/testing/testing.h"
#include "platform/linux/keyring_secret_store.h"
#include "tests/program/testing/running_program.h"

namespace tavi {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

constexpr char kCheckInButton[] = "Check in now";

class StartUp : public testing::Test {
 protected:
  StartUp() { writeProgramSettings(settingsOfAReturningUser()); }

  static QString document(const char* store) { return storeDocumentPath(historyImportDirectory(), store); }

  static bool hasReadThisWeek() {
    const Result<Json> settings = readJsonFile(StorePaths().settings());
    return settings && (*settings)["importer_ran_for_week"] != settingsOfAReturningUser()["importer_ran_for_week"];
  }

  const ScratchHome home;
};

TEST_F(StartUp, OpensOnTodayImportsByItselfAndNotAgainAtTheNextStart) {
  writeSampleHistories(systemClock().today().plusDays(-1));
  RunningProgram first;
  ASSERT_TRUE(first.waitFor(kCheckInButton));
  EXPECT_THAT(first.names(), Contains("Today"));
  ASSERT_TRUE(waitUntil(hasReadThisWeek));
  EXPECT_EQ(first.endWith(SIGTERM), 0);
  EXPECT_TRUE(fileExists(document("codex")));
  const DateTime written = fileStatus(document("claude_code")).value().modified;

  RunningProgram second;
  ASSERT_TRUE(second.waitFor(kCheckInButton));
  waitFor(delay(systemClock(), 1s));
  EXPECT_EQ(second.endWith(SIGTERM), 0);
  EXPECT_EQ(fileStatus(document("claude_code")).value().modified, written);
}

TEST_F(StartUp, TheRailHoldsThePanesInTheirOrder) {
  const QStringList panes{"Today",    "Dashboard", "Noticed",     "Conversation",
                          "Timeline", "Context",   "Connections", "Settings"};
  RunningProgram program;
  ASSERT_TRUE(program.waitFor(kCheckInButton));
  QStringList rail;
  for (const QString& name : program.names()) {
    if (panes.contains(name) && !rail.contains(name)) rail << name;
  }
  EXPECT_EQ(rail, panes);  // Dashboard second, Context sixth.
  ASSERT_TRUE(program.press("Dashboard") && program.waitForPart("7D · THROUGH"));
  ASSERT_TRUE(program.waitFor("Check-in 0 of 6. Patterns start reading at 6."));
  ASSERT_TRUE(program.press("Context") && program.waitFor("Replay the tour"));
  EXPECT_EQ(program.endWith(SIGTERM), 0);
}

// After an import and a start, what the program wrote is for the user alone, and the journal's key is only in the
// keyring.
TEST_F(StartUp, KeepsItsFilesPrivateAndItsJournalKeyInTheKeyring) {
  writeSampleHistories(systemClock().today().plusDays(-1));
  RunningProgram program;
  ASSERT_TRUE(program.waitFor(kCheckInButton));
  ASSERT_TRUE(waitUntil(hasReadThisWeek));
  ASSERT_EQ(program.endWith(SIGTERM), 0);

  for (const QString& folder : {storeDirectory(), korviaDirectory()}) {
    EXPECT_EQ(fileStatus(folder)->mode, 0700) << qPrintable(folder);
    for (QDirIterator entry(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
         entry.hasNext();) {
      const QString path = entry.next();
      EXPECT_EQ(fileStatus(path)->mode, entry.fileInfo().isDir() ? 0700 : 0600) << qPrintable(path);
    }
  }
  platform::KeyringSecretStore keyring;
  const auto key = waitFor(keyring.read(kTaviStoreCipherKey));
  ASSERT_TRUE(key && isCipherKey(*key));
  for (QDirIterator entry(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); entry.hasNext();) {
    const QString path = entry.next();
    EXPECT_FALSE(readFile(path).valueOr({}).contains((*key)->toLatin1())) << qPrintable(path);
  }
}

TEST_F(StartUp, TheEndpointAnswersOnceItIsUp) {
  RunningProgram program;
  ASSERT_TRUE(program.waitUntilUp());
  const QString endpoint = readJsonFile(korviaDirectory() + "/mcp.json")->require<QString>("endpoint");
  HttpClient http;
  EXPECT_EQ(waitFor(http.send({"POST", endpoint, {{"Content-Type", "application/json"}}, "{}"}))->status, 401);
}

TEST_F(StartUp, ASecondCopyStaysOutAndACrashLeavesNoLock) {
  RunningProgram first;
  ASSERT_TRUE(first.waitUntilUp());

  RunningProgram second;
  ASSERT_TRUE(second.waitFor("Tavi is already running"));
  EXPECT_THAT(second.names(), ElementsAre("Tavi is already running", testing::_));

  first.endWith(SIGKILL);
  RunningProgram third;
  EXPECT_TRUE(third.waitFor(kCheckInButton));
  EXPECT_EQ(second.endWith(SIGTERM), 0);
}

TEST_F(StartUp, NeedsNeitherBusNorKeyringNorTray) {
  for (const char* platform : {"xcb", "offscreen"}) {
    SCOPED_TRACE(platform);
    const QString nowhere = "unix:path=" + home.path("no-bus");
    RunningProgram program({.environment = {{"QT_QPA_PLATFORM", platform},
                                            {"DBUS_SESSION_BUS_ADDRESS", nowhere},
                                            {"DBUS_SYSTEM_BUS_ADDRESS", nowhere}}});
    EXPECT_TRUE(program.waitUntilUp());
    EXPECT_EQ(program.endWith(SIGTERM), 0);
  }
}

TEST_F(StartUp, EndsCleanlyDuringAnImportAndMakesUpForItLater) {
  writeSampleHistories(systemClock().today().plusDays(-1), 400);
  RunningProgram interrupted;
  ASSERT_TRUE(waitUntil([] { return folderExists(historyImportDirectory()); }));
  EXPECT_EQ(interrupted.endWith(SIGTERM), 0);

  RunningProgram next;
  ASSERT_TRUE(waitUntil(hasReadThisWeek));
  EXPECT_TRUE(readJsonFile(document("claude_code")));
  EXPECT_TRUE(readJsonFile(document("codex")));
}

TEST_F(StartUp, ShowsOnlyTheLockWhileItIsOn) {
  platform::KeyringSecretStore keyring;
  ASSERT_TRUE(waitFor(keyring.write(AppLock::kItemName, "true")));
  RunningProgram program;
  EXPECT_TRUE(program.press("Unlock with Touch ID"));
  EXPECT_THAT(program.names(), Not(Contains(kCheckInButton)));
  ASSERT_TRUE(waitFor(keyring.remove(AppLock::kItemName)));
}

TEST_F(StartUp, AnEncryptedJournalWithoutItsKeyringIsLeftAlone) {
  RunningProgram first;
  ASSERT_TRUE(first.waitUntilUp());
  ASSERT_EQ(first.endWith(SIGTERM), 0);
  const QByteArray journal = *readFile(StorePaths().database());

  RunningProgram program({.environment = {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path("no-bus")}}});
  ASSERT_TRUE(program.waitForLog("the journal did not open"));
  EXPECT_EQ(program.endWith(SIGTERM), 0);
  EXPECT_TRUE(*readFile(StorePaths().database()) == journal);
}

}  // namespace
}  // namespace tavi
