#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "app/store/recovery/recovery_key.h"
#include "base/result.h"

namespace tavi {

// The journal's key under AES-256-GCM, with a key derived from the Recovery Key by HKDF-SHA-256.
struct SealedDataKey {
  QByteArray nonce;
  QByteArray cipherText;
  QByteArray mac;
};

Result<SealedDataKey> wrapDataKey(const QString& dataKey, const RecoveryKey& key);

// Nothing when the key is another one or the seal has been altered.
Result<std::optional<QString>> unwrapDataKey(const SealedDataKey& sealed, const RecoveryKey& key);

}  // namespace tavi
