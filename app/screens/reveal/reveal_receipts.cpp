#include "app/screens/reveal/reveal_receipts.h"

#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/screens/reveal/reveal_film_parts.h"
#include "base/wording.h"

namespace tavi {
namespace {

QString usageEventsText(UsageEventsSending usage) {
  switch (usage) {
    case UsageEventsSending::sending: break;
    case UsageEventsSending::notAllowed:
      return "The app sends no usage events about itself: you have not said yes to How you use Tavi, so Korvia sees "
             "no usage from this Mac.";
    case UsageEventsSending::noService:
      return "The app sends no usage events about itself: no usage service is set up for this copy of Tavi, so "
             "Korvia sees no usage from this Mac.";
  }
  return "The app sends usage events about itself: counts, flags and screen names, with your prompts and folder names "
         "left out of them. Once you link an account those carry your account id, which the App Store listing "
         "declares.";
}

}  // namespace

std::optional<int> receiptAcceptedCount(const std::optional<ToolEventSendSummary>& summary) {
  // A send that stopped before its first event, on consent or on the network, sent nothing.
  if (!summary || summary->sent <= 0) return std::nullopt;
  return summary->accepted;
}

ReceiptSendState receiptSendState(std::optional<int> accepted, int unsent) {
  if (!accepted) return ReceiptSendState::nothingSent;
  return unsent > 0 ? ReceiptSendState::sentPartly : ReceiptSendState::sent;
}

QString importWhereaboutsLine(ReceiptSendState state) {
  return state == ReceiptSendState::nothingSent ? " · THIS MAC ONLY · NOTHING LEFT THIS MACHINE"
                                                : " · YOUR IMPORT WENT TO YOUR KORVIA ACCOUNT";
}

RevealReceipts buildRevealReceipts(std::optional<int> accepted, bool coachGranted, int activeDays,
                                   const QString& storesPhrase, const QString& promptTotal, int unsent,
                                   UsageEventsSending usage) {
  const ReceiptSendState state = receiptSendState(accepted, unsent);
  const QString coach = coachGranted ? "Sharing sends only when you share a card. The Coach is already on, and sends "
                                       "what its grant sheet showed you."
                                     : "Two things can send data later, sharing and the Coach, and both are off until "
                                       "you turn them on.";
  QString sent;
  switch (state) {
    case ReceiptSendState::nothingSent: sent = "Nothing. " + coach; break;
    case ReceiptSendState::sent:
      sent = groupThousands(*accepted) +
             " events, because you granted the import scope and paired a tool. Counts, timestamps, the tool's own "
             "session id, and a salted hash standing in for each folder and branch name. " +
             coach;
      break;
    case ReceiptSendState::sentPartly:
      sent = groupThousands(*accepted) + " events of " + groupThousands(std::int64_t(*accepted) + unsent) +
             ", because you granted the import scope and paired a tool. The rest stayed here. " + coach;
      break;
  }
  return {
      .headline = state == ReceiptSendState::nothingSent ? "Nothing from this import has left this Mac."
                                                         : "Your import went to your Korvia account.",
      .readLine = {"READ", storesPhrase + ". " + formatCount(activeDays, "day") + ", " + promptTotal +
                               " prompts. When each session ran, how long, and which folder. Read by this app, here."},
      .madeHereLine = {"MADE HERE",
                       "Everything you just saw was worked out on this Mac and saved in its encrypted journal. Your "
                       "coding agent can read the same counts here, over a local connection."},
      .sentLine = {"SENT", sent},
      .alsoLine = {"ALSO", usageEventsText(usage)},
      .footer = "THE SAME LIST STAYS UNDER CONNECTIONS · IMPORTED HISTORY",
  };
}

namespace {

Widget receiptRow(const ReceiptLine& line) {
  return Row{.cross = Cross::start}({
      Text{line.label, filmStyles().tag} | padding({.top = 3}) | width(104),
      Text{line.text, filmStyles().receiptLine} | expanded(),
  });
}

}  // namespace

Widget ReceiptPanel::build(Context&) const {
  return Column{.cross = Cross::start}({
             Heading{receipts.headline, filmStyles().panelHeading},
             Gap{28},
             Column{.gap = 16, .cross = Cross::stretch}({
                 receiptRow(receipts.readLine),
                 receiptRow(receipts.madeHereLine),
                 receiptRow(receipts.sentLine),
                 receiptRow(receipts.alsoLine),
             }),
             Gap{16 + 6},
             Text{receipts.footer, filmStyles().tag},
             Gap{30},
             Row{.shrink = true}({filmContinueButton(onContinue)}),
         }) |
         // The column keeps to the left, where the scene's picture leaves it room.
         maxWidth(660) | padding({.left = 56, .top = 64, .right = 56, .bottom = 64}) | aligned(Alignment::left) |
         ScrollView{.fillViewport = true} | onTap(onTapAnywhere) | key("reveal-receipt");
}

}  // namespace tavi
