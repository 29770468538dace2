#pragma once

#include <QString>

#include <optional>

#include "app/store/recovery/sealed_data_key.h"
#include "base/json.h"

namespace tavi {

// The content of the recovery manifest: the journal's key, sealed under the one Recovery Key that works.
struct RecoveryEnvelope {
  int version = 1;
  QString keyId;
  std::optional<QString> displayTail;
  SealedDataKey sealed;
  DateTime createdAt;
  std::optional<DateTime> confirmedAt;  // When the user showed that they had kept the key.

  Json toJson() const;
  static RecoveryEnvelope fromJson(const Json& json);  // Throws JsonError.
};

// Nothing for a manifest that is missing, unreadable or malformed.
std::optional<RecoveryEnvelope> readRecoveryEnvelope(const QString& manifestPath);
Result<> writeRecoveryManifest(const QString& manifestPath, const RecoveryEnvelope& envelope);

}  // namespace tavi
