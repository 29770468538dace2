#pragma once

#include "app/import/history_scan.h"
#include "app/import/imported_history.h"
#include "app/import/store_read_progress.h"
#include "base/notifier.h"
#include "ui/assets/icon.h"
#include "ui/core/widget.h"

// The small views that say how the import of the agents' histories stands.
namespace tavi {

// The frame of the panels below.
struct ImportInfoCard {
  Icon icon = Icon::info;
  QString title;
  Widgets children;

  Widget build(Context& context) const;
};

// A text to select or copy, such as a shell command. The app never runs it.
struct CommandBox {
  QString command;
  QString copyLabel = "Copy command";
  std::optional<QString> copied;  // In place of the text shown, where that hides a secret.

  Widget build(Context& context) const;
};

struct ImportStatusPanel {
  std::shared_ptr<const ImportedHistory> history;
  bool takingYouOn = false;
  QStringList storesStillReading;

  Widget build(Context& context) const;
};

// Nothing while no store is at risk.
struct RetentionWarningPanel {
  std::vector<StoreInventory> storesAtRisk;

  Widget build(Context& context) const;
};

// How many of a store's files are read, over a bar once their size is known.
struct ProgressRow {
  StoreReadProgress progress;

  Widget build(Context& context) const;
};

// What the last send came to, and the offer to send again where there is an `onResend`.
struct ResendSection {
  QStringList summaryLines;
  Callback onResend;

  Widget build(Context& context) const;
};

// Calls `onShown` once, after its child has first been drawn.
struct ReimportPrompt {
  Callback onShown;
  Widget child;

  static StatePtr createState();
};

}  // namespace tavi
