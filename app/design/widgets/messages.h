#pragma once

#include "base/result.h"
#include "base/task.h"
#include "ui/core/context.h"

// Telling the user something, and asking before something is done.
namespace tavi {

struct Confirmation {
  QString title;
  QString message;
  QString confirmLabel;
  bool destructive = false;
  QString cancelLabel = "Cancel";
};

// True only when the user confirms; closing the dialog any other way is a no.
Task<bool> showConfirmDialog(Context& context, Confirmation question);

// A line at the foot of the window for five seconds.
void showSnackMessage(Context& context, const QString& message);

// Says so in such a line when a change that has no form of its own could not be stored.
void reportIfFailed(Context& context, const Result<>& stored);

// Beside an answer that could not be stored: it was not kept, and it can be given again. Empty when it was stored.
// `what` names it, as "Your choice" for a skip.
QString notSavedMessage(const Result<>& stored, const QString& what = "Your answer");

// What went wrong, beside the control that it went wrong with. Nothing for an empty message.
struct ErrorLine {
  QString message;

  Widget build(Context& context) const;
};

}  // namespace tavi
