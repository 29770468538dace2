#pragma once

#include <functional>
#include <optional>

#include "base/notifier.h"
#include "base/result.h"
#include "ui/core/widget.h"

namespace tavi {

// Asks what the user wants to get done today. It reads its starting texts once and stores nothing itself; when
// `onSave` fails it keeps what was typed and says so.
struct MorningIntentionCard {
  QString initialGoal;
  QString roomFor;
  bool fromYesterday = false;  // The starting goal is yesterday's, and can be cleared with one press.
  bool autofocus = false;
  // Both texts are trimmed, and the goal is never empty.
  std::function<Result<>(const QString& goal, const std::optional<QString>& roomFor)> onSave;
  Callback onDismiss;
  std::optional<QString> stillOpenLine;
  Callback onOpenYesterday;  // Makes that line a link.

  static StatePtr createState();
};

}  // namespace tavi
