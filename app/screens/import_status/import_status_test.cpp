#include "app/design/testing/screen_driver.h"
#include "app/screens/import_status/import_status_views.h"
#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"
#include "ui/ui.h"

namespace tavi {
namespace {

TEST(ImportStatusViews, ShowOnlyWhatThereIsToSay) {
  int shown = 0;
  const auto page = [&](bool full) {
    const StoreInventory store{.storeId = "claude_code", .retentionRisk = "Transcripts are deleted after 30 days."};
    return Column{.gap = 12, .cross = Cross::stretch}({
               ImportStatusPanel{std::make_shared<const ImportedHistory>()} | ReimportPrompt{[&] { ++shown; }},
               RetentionWarningPanel{std::vector(full ? 1 : 0, store)},
               ProgressRow{{"codex", "transcripts", 1204, 3310, 40, full ? 100 : 0}},
               ResendSection{{"12 events sent."}, full ? Callback([] {}) : nullptr},
           }) |
           padding(24);
  };
  UiDriver ui;
  for (const bool full : {false, true}) {
    ui.show(inAppFrame(page(full)));
    ui.settle();
    EXPECT_TRUE(ui.has("1,204 of 3,310 transcripts"));
    EXPECT_EQ(ui.has("Some of this is being deleted"), full);
    EXPECT_EQ(ui.has(byKey("store-read-progress-bar-codex")), full);
    EXPECT_EQ(ui.has("Send again"), full);
  }
  EXPECT_EQ(shown, 1);
  ui.saveScreenshot("import-status");
}

TEST(ImportStatusViews, SayHowManyFilesAndFoldersCouldNotBeRead) {
  const HistoryExtraction codex{.status = HistoricalImportStatus::loaded, .store = "codex", .unreadableFiles = 3};
  UiDriver ui;
  ui.show(inAppFrame(ImportStatusPanel{std::make_shared<const ImportedHistory>(std::vector{codex})} | padding(24)));
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart("3 files could not be read")));
  ui.saveScreenshot("import-status-unreadable");

  HistoryExtraction claude{.status = HistoricalImportStatus::loaded, .store = "claude_code", .unreadableFolders = 1};
  ui.show(inAppFrame(ImportStatusPanel{std::make_shared<const ImportedHistory>(std::vector{claude})} | padding(24)));
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart("1 folder could not be read")));
  ui.show(
      inAppFrame(ImportStatusPanel{std::make_shared<const ImportedHistory>(std::vector{codex, claude})} | padding(24)));
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart("3 files and 1 folder could not be read")));
}

}  // namespace
}  // namespace tavi
