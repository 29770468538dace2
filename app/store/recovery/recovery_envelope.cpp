#include "app/store/recovery/recovery_envelope.h"

#include "base/files.h"
#include "base/text.h"

namespace tavi {
namespace {

QString toBase64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

QByteArray requireBase64(const Json& json, const char* key) {
  const auto bytes =
      QByteArray::fromBase64Encoding(json.require<QString>(key).toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
  if (!bytes) throw JsonError(fmt("{} is not Base64", key));
  return *bytes;
}

}  // namespace

Json RecoveryEnvelope::toJson() const {
  return JsonObject{{"version", version},
                    {"keyId", keyId},
                    {"displayTail", omitIfNull(displayTail)},
                    {"nonce", toBase64(sealed.nonce)},
                    {"cipherText", toBase64(sealed.cipherText)},
                    {"mac", toBase64(sealed.mac)},
                    {"createdAt", createdAt.toUtc()},
                    {"confirmedAt", confirmedAt ? Json(confirmedAt->toUtc()) : Json::absent()}};
}

RecoveryEnvelope RecoveryEnvelope::fromJson(const Json& json) {
  return {.version = json.require<int>("version"),
          .keyId = json.require<QString>("keyId"),
          .displayTail = json.nullable<QString>("displayTail"),
          .sealed = {requireBase64(json, "nonce"), requireBase64(json, "cipherText"), requireBase64(json, "mac")},
          .createdAt = json.require<DateTime>("createdAt"),
          .confirmedAt = json.nullable<DateTime>("confirmedAt")};
}

std::optional<RecoveryEnvelope> readRecoveryEnvelope(const QString& manifestPath) {
  return readJsonFile(manifestPath).valueOr({}).as<RecoveryEnvelope>();
}

Result<> writeRecoveryManifest(const QString& manifestPath, const RecoveryEnvelope& envelope) {
  return writeFileAtomically(manifestPath, envelope.toJson().dump());
}

}  // namespace tavi
