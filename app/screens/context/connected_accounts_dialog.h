#pragma once

#include "app/account/context/context_connection.h"
#include "ui/core/widget.h"

namespace tavi {

// How the dialog asks for one tool's credentials, and how it helps the user make them.
struct ContextToolForm {
  QString tokenLabel;
  QString tokenHint;
  QString scopeLabel;
  QString scopeHint;
  QString helpText;
  QString secondTokenLabel;  // Empty for a tool with one credential.
  QString secondTokenHint;
  QString guideUrl;
  QString assistantRequest;
};

ContextToolForm contextToolForm(const QString& providerId, const QString& displayName);

// The trimmed, non-empty parts between the commas, in order.
QStringList contextScopeItems(const QString& text);

// Adds and removes one tool's accounts. The store outlives the dialog.
Future<> openConnectedAccountsDialog(Context& context, ContextConnectionStore& store, const QString& providerId,
                                     const QString& displayName);

}  // namespace tavi
