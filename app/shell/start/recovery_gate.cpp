#include "app/shell/start/recovery_gate.h"

#include "app/store/opening/cipher_key.h"
#include "base/log.h"

namespace tavi {
namespace {

QString failureLine(const Result<RecoveryRestoreOutcome>& outcome, const std::optional<RecoveryEnvelope>& envelope) {
  if (!outcome) return "The journal's key could not be saved to the Keychain. Unlock the Keychain and try again.";
  if (*outcome == RecoveryRestoreOutcome::noManifest) return "Nothing here for a key to open.";
  if (*outcome == RecoveryRestoreOutcome::badFormat) {
    return "That doesn't read as a Recovery Key. Re-copy it from your password safe and try again.";
  }
  const QString wrongKey = "A real key, but not this journal's.";
  if (!envelope || !envelope->displayTail) return wrongKey;
  return fmt("{} The right one ends in …-{}.", wrongKey, *envelope->displayTail);
}

}  // namespace

RecoveryGate::RecoveryGate(const QString& folder, platform::SecretStore& secrets, const Clock& clock,
                           Callback startApplication)
    : paths_{folder},
      secrets_(secrets),
      service_(secrets, clock, paths_),
      startApplication_(std::move(startApplication)),
      envelope_(service_.envelope()) {}

void RecoveryGate::setEntry(const QString& entry) {
  entry_ = entry;
  notifyListeners();
}

bool RecoveryGate::canOpen() const { return isSettled() && !isBlank(entry_); }

void RecoveryGate::open() {
  if (canOpen()) tasks_.start(restore());
}

void RecoveryGate::checkAgain() {
  if (isSettled()) tasks_.start(recheck());
}

void RecoveryGate::startFresh() {
  // A restore that ended later would put the old key over the fresh journal's.
  if (!isSettled()) return;
  deleteJournalFiles(paths_);
  leave();
}

Task<> RecoveryGate::restore() {
  busy_ = true;
  error_.reset();
  notifyListeners();
  const auto outcome = co_await service_.restore(entry_);
  if (outcome && *outcome == RecoveryRestoreOutcome::restored) co_return leave();
  if (!outcome) logLine("RecoveryKeyService.restore failed: {}", outcome.error().message);
  busy_ = false;
  error_ = failureLine(outcome, envelope_);
  notifyListeners();
}

Task<> RecoveryGate::recheck() {
  if (!co_await checkJournalKey(secrets_, paths_)) co_return leave();
  envelope_ = service_.envelope();
  notifyListeners();
}

void RecoveryGate::leave() {
  if (const Callback start = std::exchange(startApplication_, nullptr)) start();
}

}  // namespace tavi
