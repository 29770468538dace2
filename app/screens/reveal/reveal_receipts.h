#pragma once

#include <QString>

#include <optional>

#include "app/model/tool_event_send_summary.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// The film's last word on data: what the import read, what was worked out here, what left this Mac and what the app
// sends about itself.
namespace tavi {

// What the latest send of imported tool events did.
enum class ReceiptSendState { nothingSent, sent, sentPartly };

// Whether the app's usage events about itself leave this Mac, and if not, why not.
enum class UsageEventsSending { sending, notAllowed, noService };

struct ReceiptLine {
  QString label;
  QString text;

  bool operator==(const ReceiptLine&) const = default;
};

struct RevealReceipts {
  QString headline;
  ReceiptLine readLine;
  ReceiptLine madeHereLine;
  ReceiptLine sentLine;
  ReceiptLine alsoLine;
  QString footer;
};

// The events the account took from the latest send; none when no send has finished or none of its events left.
std::optional<int> receiptAcceptedCount(const std::optional<ToolEventSendSummary>& summary);

ReceiptSendState receiptSendState(std::optional<int> accepted, int unsent);

// `accepted` is none when nothing was sent; `unsent` is then 0.
RevealReceipts buildRevealReceipts(std::optional<int> accepted, bool coachGranted, int activeDays,
                                   const QString& storesPhrase, const QString& promptTotal, int unsent,
                                   UsageEventsSending usage);

// The end of the film's opening line: where the import is after the latest send.
QString importWhereaboutsLine(ReceiptSendState state);

// The receipts over the whole window, with its own Continue; a tap anywhere else moves on as well.
struct ReceiptPanel {
  RevealReceipts receipts;
  Callback onTapAnywhere;
  Callback onContinue;

  Widget build(Context& context) const;
};

}  // namespace tavi
