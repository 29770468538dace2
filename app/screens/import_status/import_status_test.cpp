#include "app/design/testing/screen_driver.h"
#include "app/screens/import_status/history_send_card.h"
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

namespace tavi {
namespace {

TEST(HistorySendSummary, NamesTheOutcomeAndSaysEachPartOfIt) {
  struct Case {
    ToolEventSendSummary summary;
    QString label;
    QStringList lines;
  };
  for (const Case& c : {
           Case{{.duplicate = 12},
                "Already in your account",
                {"12 were already there from an earlier send. The server kept its one copy — nothing was stored "
                 "twice."}},
           Case{{.accepted = 5, .httpFailures = 1},
                "Partly sent",
                {"5 events are now in your account.", "1 request got no answer, so some events may not have arrived."}},
           Case{{}, "Nothing needed sending", {"This history held nothing that needed the wire."}},
           Case{{.rejected = 3, .stoppedOnConsent = true, .unsent = 1234567},
                "Sending stopped early",
                {"The server refused 3 because your account’s permission does not cover this history, so the send "
                 "stopped there rather than offering the rest: 1,234,567 events were never sent. The permission above "
                 "is where this changes."}},
           Case{{.rejected = 2, .httpFailures = 2, .unsent = 40},
                "Not sent",
                {"2 were refused by the server and are not in your account.",
                 "2 requests got no answer, so some events may not have arrived.",
                 "40 events were never sent. The send stopped early."}},
           Case{{.accepted = 1200}, "Your history is in your account", {"1,200 events are now in your account."}},
       }) {
    EXPECT_EQ(historySendOutcomeLabel(c.summary), c.label);
    EXPECT_EQ(historySendSummaryLines(c.summary), c.lines);
  }
}

TEST(HistorySendCard, OffersTheChoiceInEachStateAndWordsARefusal) {
  using enum HistorySendConsentState;
  int sends = 0;
  const auto card = [&](HistorySendConsentState state, HistorySendCard more = {}) {
    more.state = state;
    more.onSend = [&] { ++sends; };
    return inAppFrame(more | padding(24));
  };
  UiDriver ui(card(askable, {.sourceCount = 1}), {.size = {760, 900}});
  EXPECT_TRUE(ui.has(byTextPart("The history you brought in from 1 tool is on this Mac.")));
  ui.tap("Send my history");
  EXPECT_EQ(sends, 1);

  ui.show(card(granting));
  EXPECT_FALSE(ui.isEnabled(byKey("history-send")));
  EXPECT_TRUE(ui.has("Sending…"));

  ui.show(card(partiallyGranted, {.uncoveredStores = {"cursor"}, .coveredStores = {"claude_code", "codex"}}));
  EXPECT_TRUE(
      ui.has(byTextPart("Your agreement covers Claude Code and Codex. Cursor came after it, so that history "
                        "is not covered yet.")));
  ui.tap("Include Cursor");
  EXPECT_EQ(sends, 2);

  ui.show(card(granted, {.toolPaired = false}));
  EXPECT_FALSE(ui.has(byKey("history-send")));
  EXPECT_TRUE(ui.has(byTextPart("none is paired to this Mac yet")));

  ui.show(card(failed, {.lastFailure = HistoryGrantFailure{.status = 503}}));
  EXPECT_TRUE(ui.has("That did not go through, so nothing has been sent. You can try again."));
  ui.show(card(nothingToSend));
  EXPECT_FALSE(ui.isEnabled(byKey("history-send")));
  EXPECT_TRUE(ui.has(byTextPart("There is no imported history on this Mac yet")));
}

TEST(HistorySendCard, Screenshots) {
  saveScreenshots("history-send-card",
                  Column{.gap = 16, .cross = Cross::stretch}({
                      HistorySendCard{.state = HistorySendConsentState::partiallyGranted,
                                      .onSend = [] {},
                                      .uncoveredStores = {"cursor"},
                                      .coveredStores = {"claude_code", "codex"},
                                      .sourceCount = 3},
                  }) | padding(24),
                  {.height = 900});
}

}  // namespace
}  // namespace tavi
