#pragma once

#include "app/import/history_scan.h"
#include "app/import/imported_history.h"
#include "app/import/store_read_progress.h"

// What the screens say about the import.
namespace tavi {

struct ImportStatusTexts {
  QString title;
  QString body;
  std::optional<QString> detail;
};

// `storesStillReading` is the number of stores whose reading has not finished.
ImportStatusTexts importStatusTexts(const ImportedHistory& history, int storesStillReading = 0);
inline constexpr char kTakingYouOn[] = "Taking you on.";

// "41 reconstructed sessions · 3 Mar – 9 Jun · 310 prompts"
QString importedHistoryStatusLine(const ImportedHistory& history);

// The retention warning: its title, a line for each store at risk, then the rest in this order. The commands are only
// ever shown.
inline constexpr char kRetentionTitle[] = "Some of this is being deleted";
QString retentionRiskLine(const StoreInventory& store);
inline constexpr char kRetentionAdvice[] =
    "That window keeps shrinking whether or not you import. You can widen it. This command shows what it would change, "
    "and writes nothing until you add --apply:";
inline constexpr char kRetentionPreviewCommand[] = "npx -y @korvia-one/history-import fix-retention";
inline constexpr char kRetentionApplyCommand[] = "npx -y @korvia-one/history-import fix-retention --apply";
inline constexpr char kRetentionFootnote[] =
    "Tavi will not run either of these for you. It rewrites another tool’s settings file, and that is your setting to "
    "change.";

// "1,204 of 3,310 transcripts", and the bar's share of the bytes; no bar while their total is unknown.
QString progressLabel(const StoreReadProgress& progress);
std::optional<double> progressFraction(const StoreReadProgress& progress);

inline constexpr char kResendLabel[] = "Send again";
inline constexpr char kResendExplanation[] =
    "Reads your tools again and sends what it finds. Events already in your account come back as already-there and are "
    "not stored twice; anything missed lands fresh.";

}  // namespace tavi
