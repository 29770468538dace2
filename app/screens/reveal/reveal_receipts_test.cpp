#include "app/screens/reveal/reveal_receipts.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr auto kCoachOff =
    "Two things can send data later, sharing and the Coach, and both are off until you turn them on.";
constexpr auto kCoachOn =
    "Sharing sends only when you share a card. The Coach is already on, and sends what its grant sheet showed you.";

RevealReceipts receipts(std::optional<int> accepted, int unsent = 0, bool coach = false) {
  return buildRevealReceipts(accepted, coach, 42, "Claude Code and Codex", "1,318", unsent,
                             UsageEventsSending::sending);
}

TEST(RevealReceipts, TellWhatLeftThisMacByTheLatestSend) {
  struct Case {
    std::optional<int> accepted;
    int unsent;
    QString headline;
    QString sent;
  };
  const QString went = "Your import went to your Korvia account.";
  const QString stayed = "Nothing from this import has left this Mac.";
  const QString granted = "events, because you granted the import scope and paired a tool. ";
  for (const Case& c : std::vector<Case>{
           {std::nullopt, 0, stayed, QString("Nothing. ") + kCoachOff},
           {1250, 0, went,
            "1,250 " + granted +
                "Counts, timestamps, the tool's own session id, and a salted hash standing in for each folder and "
                "branch name. " +
                kCoachOff},
           {900, 300, went,
            QString("900 events of 1,200, because you granted the import scope and paired a tool. The rest stayed "
                    "here. ") +
                kCoachOff},
           {0, 0, went, "0 " + granted},
       }) {
    const RevealReceipts built = receipts(c.accepted, c.unsent);
    EXPECT_EQ(built.headline, c.headline);
    EXPECT_EQ(built.sentLine.label, "SENT");
    EXPECT_TRUE(built.sentLine.text.startsWith(c.sent)) << built.sentLine.text;
    EXPECT_TRUE(built.sentLine.text.endsWith(kCoachOff));
  }
  EXPECT_TRUE(receipts(std::nullopt, 0, true).sentLine.text.endsWith(kCoachOn));
  EXPECT_EQ(receipts(1250, 0, true).sentLine.text.count("The Coach"), 1);
}

// What the app says about itself, and where the opening line says the import is, follow what really leaves.
TEST(RevealReceipts, SayWhatTheAppSendsAboutItselfOnlyWhileItDoes) {
  for (const auto& [usage, text] : std::vector<std::pair<UsageEventsSending, QString>>{
           {UsageEventsSending::sending,
            "The app sends usage events about itself: counts, flags and screen names, with your prompts and folder "
            "names left out of them. Once you link an account those carry your account id, which the App Store "
            "listing declares."},
           {UsageEventsSending::notAllowed,
            "The app sends no usage events about itself: you have not said yes to How you use Tavi, so Korvia sees "
            "no usage from this Mac."},
           {UsageEventsSending::noService,
            "The app sends no usage events about itself: no usage service is set up for this copy of Tavi, so Korvia "
            "sees no usage from this Mac."},
       }) {
    EXPECT_EQ(buildRevealReceipts({}, false, 1, "Codex", "1", 0, usage).alsoLine, (ReceiptLine{"ALSO", text}));
  }
  EXPECT_EQ(importWhereaboutsLine(ReceiptSendState::nothingSent), " · THIS MAC ONLY · NOTHING LEFT THIS MACHINE");
  for (const ReceiptSendState sent : {ReceiptSendState::sent, ReceiptSendState::sentPartly})
    EXPECT_EQ(importWhereaboutsLine(sent), " · YOUR IMPORT WENT TO YOUR KORVIA ACCOUNT");
}

TEST(RevealReceipts, ASendThatStoppedBeforeItsFirstEventSentNothing) {
  EXPECT_EQ(receiptAcceptedCount(std::nullopt), std::nullopt);
  // Stopped on consent before anything left: the events stay counted as unsent, and none went.
  EXPECT_EQ(receiptAcceptedCount(ToolEventSendSummary{.sent = 0, .stoppedOnConsent = true, .unsent = 40}),
            std::nullopt);
  EXPECT_EQ(receiptSendState(receiptAcceptedCount(ToolEventSendSummary{.sent = 0, .unsent = 40}), 40),
            ReceiptSendState::nothingSent);
  // Sent and all turned away is still a send.
  EXPECT_EQ(receiptAcceptedCount(ToolEventSendSummary{.sent = 12, .rejected = 12}), 0);
  EXPECT_EQ(receiptSendState(0, 0), ReceiptSendState::sent);
  EXPECT_EQ(receiptSendState(900, 300), ReceiptSendState::sentPartly);
}

TEST(RevealReceipts, ReadLineCountsTheDaysAndTheGroupedPrompts) {
  EXPECT_EQ(receipts(std::nullopt).readLine,
            (ReceiptLine{"READ",
                         "Claude Code and Codex. 42 days, 1,318 prompts. When each session ran, how long, "
                         "and which folder. Read by this app, here."}));
  EXPECT_TRUE(buildRevealReceipts({}, false, 1, "Codex", "999", 0, UsageEventsSending::sending)
                  .readLine.text.startsWith("Codex. 1 day, 999 prompts."));
  EXPECT_TRUE(buildRevealReceipts({}, false, 0, "Codex", "1", 0, UsageEventsSending::sending)
                  .readLine.text.startsWith("Codex. 0 days, 1 prompts."));
  const RevealReceipts fixed = receipts(std::nullopt);
  EXPECT_EQ(fixed.madeHereLine.label, "MADE HERE");
  EXPECT_EQ(fixed.alsoLine.label, "ALSO");
  EXPECT_EQ(fixed.footer, "THE SAME LIST STAYS UNDER CONNECTIONS · IMPORTED HISTORY");
}

}  // namespace
}  // namespace tavi
