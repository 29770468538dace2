#pragma once

#include <QStringList>

#include "app/import/history_send.h"
#include "app/model/tool_event_send_summary.h"
#include "ui/core/widget.h"

// The choice to send the imported history to the account, and how the last send went.
namespace tavi {

// "Partly sent", "Already in your account"…
QString historySendOutcomeLabel(const ToolEventSendSummary& summary);
// One sentence for each part of the outcome, counts grouped in thousands.
QStringList historySendSummaryLines(const ToolEventSendSummary& summary);

struct HistorySendCard {
  HistorySendConsentState state = HistorySendConsentState::askable;
  Callback onSend;
  bool toolPaired = false;
  QStringList uncoveredStores;
  QStringList coveredStores;
  std::optional<HistoryGrantFailure> lastFailure;
  std::optional<int> sourceCount;

  Widget build(Context& context) const;
};

// Follows a send: reading first, then sending with its progress, then what it came to. Nothing before the first.
struct HistoryUploadStatusView {
  Widget build(Context& context) const;
};

// The card with its own grant request and the status below it, for the screen that hosts them.
struct HistorySendBlock {
  QString surface;

  static StatePtr createState();
};

}  // namespace tavi
