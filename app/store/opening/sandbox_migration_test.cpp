#include "app/store/opening/sandbox_migration.h"

#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using enum MigrationOutcome;

TEST(SandboxMigration, CopiesTheJournalOnceWithTheSettingsFileLast) {
  const ScratchFolder home;
  const auto migrate = [&] { return migrateSandboxJournal(home.path("new"), home.path("old")); };
  EXPECT_EQ(migrate().outcome, nothingToMigrate);

  home.write("old/model_store.json", "{}");
  home.write("old/tavi_store.db", "journal");
  home.write("new/tavi_store.db/in-the-way", "");
  EXPECT_EQ(migrate().outcomeText(), "JournalMigrationOutcome.failed");
  EXPECT_FALSE(fileExists(home.path("new/model_store.json")));

  ASSERT_TRUE(renameFile(home.path("new"), home.path("cleared")));
  EXPECT_EQ(migrate().bytes, 9);
  home.write("old/tavi_store.db", "newer");
  EXPECT_EQ(migrate().outcome, alreadyPresent);
  EXPECT_EQ(*readFile(home.path("new/tavi_store.db")), "journal");
}

TEST(SandboxMigration, CopiesAJournalWithoutSettingsOnlyOnce) {
  const ScratchFolder home;
  home.write("old/tavi_store.db", "journal");
  EXPECT_EQ(migrateSandboxJournal(home.path("new"), home.path("old")).outcome, migrated);
  EXPECT_EQ(migrateSandboxJournal(home.path("new"), home.path("old")).outcome, alreadyPresent);
}

TEST(SandboxMigration, FinishesAnInterruptedCopyButSparesAJournalInUse) {
  const ScratchFolder home;
  home.write("old/tavi_store.db", "journal");
  home.write("interrupted/tavi_store.db", "journal");
  home.write("used/tavi_store.db", "newer words");
  EXPECT_EQ(migrateSandboxJournal(home.path("interrupted"), home.path("old")).outcome, migrated);
  EXPECT_EQ(migrateSandboxJournal(home.path("used"), home.path("old")).outcome, alreadyPresent);
  EXPECT_EQ(*readFile(home.path("used/tavi_store.db")), "newer words");
}

TEST(SandboxMigration, CopiesHandoffsOnlyIntoAFolderWithNone) {
  const ScratchFolder home;
  const auto migrate = [&] { return migrateSandboxHandoffs(home.path("new"), home.path("old")); };
  home.write("old/notes.json", "{}");
  EXPECT_EQ(migrate().outcome, nothingToMigrate);
  home.write("old/cursor.json", "{}");
  EXPECT_EQ(migrate().copied, 1);
  home.write("old/vscode.json", "{}");
  EXPECT_EQ(migrate().outcome, alreadyPresent);
  EXPECT_EQ(*listFolder(home.path("new")), QStringList{"cursor.json"});
}

TEST(SandboxMigration, FindsTheHomeBeforeTheSupportFolder) {
  EXPECT_EQ(userHomeFromSupportPath("/Users/ada/Library/Application Support/app"), "/Users/ada");
  EXPECT_EQ(userHomeFromSupportPath("/Library/Application Support/app"), std::nullopt);
}

}  // namespace
}  // namespace tavi
