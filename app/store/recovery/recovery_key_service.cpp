#include "app/store/recovery/recovery_key_service.h"

#include "app/store/opening/cipher_key.h"
#include "base/files.h"

namespace tavi {

Task<Result<RecoveryKeyStatus>> RecoveryKeyService::status() const {
  using enum RecoveryKeyStatus;
  if (const auto current = envelope()) co_return current->confirmedAt ? confirmed : exported;
  const auto dataKey = co_await secrets_.read(kTaviStoreCipherKey);
  if (!dataKey) co_return dataKey.error();
  co_return isCipherKey(*dataKey) ? none : unavailable;
}

Task<Result<QString>> RecoveryKeyService::exportKey() const {
  const auto dataKey = co_await secrets_.read(kTaviStoreCipherKey);
  if (!dataKey) co_return dataKey.error();
  if (!isCipherKey(*dataKey)) co_return Error{"RecoveryKeyService.export: no data key to cover"};

  const RecoveryKey key = RecoveryKey::generate();
  const auto sealed = wrapDataKey(**dataKey, key);
  if (!sealed) co_return sealed.error();
  const Result<> written = writeRecoveryManifest(
      manifestPath_,
      {.keyId = key.keyId(), .displayTail = key.displayTail(), .sealed = *sealed, .createdAt = clock_.now()});
  if (!written) co_return written.error();
  co_return key.format();
}

Result<bool> RecoveryKeyService::confirm(const QString& text) const {
  const auto key = RecoveryKey::parse(text);
  auto current = envelope();
  if (!key || !current || key->keyId() != current->keyId) return false;
  current->confirmedAt = clock_.now();
  TAVI_TRY(writeRecoveryManifest(manifestPath_, *current));
  return true;
}

Task<Result<RecoveryRestoreOutcome>> RecoveryKeyService::restore(QString text) const {
  using enum RecoveryRestoreOutcome;
  const auto key = RecoveryKey::parse(text);
  if (!key) co_return badFormat;
  const auto current = envelope();
  if (!current) co_return noManifest;
  if (key->keyId() != current->keyId) co_return wrongKey;

  const auto dataKey = unwrapDataKey(current->sealed, *key);
  if (!dataKey) co_return dataKey.error();
  if (!*dataKey) co_return wrongKey;
  const Result<> written = co_await secrets_.write(kTaviStoreCipherKey, **dataKey);
  if (!written) co_return written.error();
  co_return restored;
}

void deleteJournalFiles(const StorePaths& paths) {
  for (const QString& file : withCompanions(paths.database())) std::ignore = removeFile(file);
  std::ignore = removeFile(paths.recoveryManifest());
}

}  // namespace tavi
