#pragma once

#include <QString>

#include "app/store/recovery/recovery_envelope.h"
#include "app/store/store_paths.h"
#include "base/clock.h"
#include "platform/secret_store.h"

namespace tavi {

enum class RecoveryKeyStatus {
  unavailable,  // There is no journal key to protect.
  none,
  exported,
  confirmed,
};

enum class RecoveryRestoreOutcome { restored, badFormat, wrongKey, noManifest };

// Makes, confirms and uses the journal's Recovery Key. Its state is all in the Keychain and the manifest; their
// failures are the errors.
class RecoveryKeyService {
 public:
  RecoveryKeyService(platform::SecretStore& secrets, const Clock& clock, const StorePaths& paths = {})
      : secrets_(secrets), clock_(clock), manifestPath_(paths.recoveryManifest()) {}

  std::optional<RecoveryEnvelope> envelope() const { return readRecoveryEnvelope(manifestPath_); }
  Task<Result<RecoveryKeyStatus>> status() const;

  // The text of a new key, which is kept nowhere. From now on no earlier key opens anything.
  Task<Result<QString>> exportKey() const;

  // Notes that the user has kept the key. False when the text is not the current key.
  Result<bool> confirm(const QString& text) const;

  // Puts the journal's key back into the Keychain.
  Task<Result<RecoveryRestoreOutcome>> restore(QString text) const;

 private:
  platform::SecretStore& secrets_;
  const Clock& clock_;
  QString manifestPath_;
};

// Deletes the database, its companions and the manifest, as far as it can. The settings and the launch log stay.
void deleteJournalFiles(const StorePaths& paths);

}  // namespace tavi
