#pragma once

#include <QString>

#include <optional>

#include "app/shell/start/confirmations.h"
#include "app/store/recovery/recovery_key_service.h"
#include "base/notifier.h"

namespace tavi {

// The state and the words of the screen shown when a journal has arrived without its key. Notifies on every change.
class RecoveryGate : public ChangeNotifier {
 public:
  static constexpr char kHeading[] = "Your journal moved with you. Its key stayed behind";
  static constexpr char kExplanation[] =
      "The journal's key lives in the old Mac's Keychain and never travels. That's what keeps it yours. Everything you "
      "wrote arrived sealed.";
  static constexpr char kNoRecoveryKey[] =
      "No Recovery Key was ever created on the old Mac, so there is no way to open what arrived — not for you, and not "
      "for us. That's the promise working against you, this once.";
  static constexpr char kFieldLabel[] = "Recovery Key";
  static constexpr char kFieldHint[] = "KT-XXXXX-XXXXX-XXXXX-XXXXX-XXXXX-XXXXX";
  static constexpr char kStartFreshLabel[] = "Start fresh on this Mac";
  static constexpr char kCheckAgainLabel[] = "Check again";

  // `folder` is what checkJournalKey gave. `startApplication` is called at most once, and may destroy the gate.
  RecoveryGate(const QString& folder, platform::SecretStore& secrets, const Clock& clock, Callback startApplication);

  // Whether to show the field and the main button, or kNoRecoveryKey in their place.
  bool asksForKey() const { return envelope_.has_value(); }

  const QString& entry() const { return entry_; }
  void setEntry(const QString& entry);
  const std::optional<QString>& error() const { return error_; }

  // A restore is running; all three actions do nothing until it ends.
  bool isBusy() const { return busy_; }

  QString openLabel() const { return busy_ ? "Opening…" : "Open my journal"; }
  bool canOpen() const;
  void open();  // The main button, and Enter in the field.

  void checkAgain();

  // Deletes the journal. Only after a yes to kStartFreshQuestion.
  void startFresh();

 private:
  bool isSettled() const { return !busy_ && startApplication_; }
  Task<> restore();
  Task<> recheck();
  void leave();

  StorePaths paths_;
  platform::SecretStore& secrets_;
  RecoveryKeyService service_;
  Callback startApplication_;  // Empty once called.
  std::optional<RecoveryEnvelope> envelope_;
  QString entry_;
  std::optional<QString> error_;
  bool busy_ = false;
  TaskScope tasks_;
};

}  // namespace tavi
